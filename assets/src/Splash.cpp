// The ace of spades of the splash screen, in black, white and grey: a raised
// bevelled edge, the corner indices, a large spade of white scrollwork on
// black with a dark band across it carrying the mark, and the mark again in
// two lines below. The same drawing, scaled, is the program's icon.

#include <cmath>
#include <numbers>

#include "assets/src/Artwork.h"

namespace vanishio::artwork {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCentreX = kSplashWidth / 2.0;
constexpr double kSpadeY = 128, kSpadeSize = 160;  // centre and height of the large spade

void Bevel(cairo_t* cr, int width, int height) {
    // rings from the outside in: light along the top and left, dark along the right and bottom
    constexpr unsigned kLight[] = {0xB8B8B8, 0xD8D8D8, 0xECECEC, 0xF8F8F8};
    constexpr unsigned kDark[] = {0x383838, 0x606060, 0x8C8C8C, 0xB8B8B8};
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    for (int i = 0; i < 4; ++i) {
        const double a = i + 0.5, r = width - i - 0.5, b = height - i - 0.5;
        Rgb(cr, kLight[i]);
        cairo_move_to(cr, a, b - 1);
        cairo_line_to(cr, a, a);
        cairo_line_to(cr, r - 1, a);
        cairo_stroke(cr);
        Rgb(cr, kDark[i]);
        cairo_move_to(cr, r, a);
        cairo_line_to(cr, r, b);
        cairo_line_to(cr, a, b);
        cairo_stroke(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

void Spiral(cairo_t* cr, double cx, double cy, double radius, double turns, int direction) {
    const int steps = 80;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double angle = direction * (t * turns * 2 * kPi) - kPi / 2;
        const double r = radius * (1 - 0.85 * t);
        const double x = cx + direction * r * std::cos(angle), y = cy + r * std::sin(angle);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
}

void Scrollwork(cairo_t* cr) {
    auto spade = [&](double scale) { PipPath(cr, Suit::Spades, kCentreX, kSpadeY, kSpadeSize * scale); };
    Rgb(cr, 0x000000);
    spade(1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    spade(0.9);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    spade(0.84);
    cairo_stroke(cr);
    // a pair of scrolls in each lobe, a leaf up the middle, curls down the stem
    cairo_set_line_width(cr, 1.6);
    for (int side : {-1, 1}) {
        Spiral(cr, kCentreX + side * 38, kSpadeY + 38, 15, 1.6, side);
        cairo_stroke(cr);
        Spiral(cr, kCentreX + side * 20, kSpadeY - 22, 13, 1.4, -side);
        cairo_stroke(cr);
        cairo_move_to(cr, kCentreX, kSpadeY - 58);
        cairo_curve_to(cr, kCentreX + side * 14, kSpadeY - 40, kCentreX + side * 8, kSpadeY - 22, kCentreX,
                       kSpadeY - 14);
        cairo_stroke(cr);
        Spiral(cr, kCentreX + side * 9, kSpadeY + 52, 7, 1.2, side);
        cairo_stroke(cr);
    }
    for (double y : {kSpadeY - 46, kSpadeY - 34, kSpadeY - 24}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, kCentreX, y, 1.6, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void Band(cairo_t* cr) {
    const double top = kSpadeY + 2, height = 24, left = kCentreX - 80, right = kCentreX + 80;
    // ribbon tails folding behind the ends
    Rgb(cr, 0x505050);
    for (int side : {-1, 1}) {
        const double x = side < 0 ? left : right;
        cairo_move_to(cr, x - side * 6, top + 5);
        cairo_line_to(cr, x + side * 14, top + 5);
        cairo_line_to(cr, x + side * 8, top + 5 + height / 2);
        cairo_line_to(cr, x + side * 14, top + 5 + height);
        cairo_line_to(cr, x - side * 6, top + 5 + height);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    Rgb(cr, 0x202020);
    cairo_rectangle(cr, left, top, right - left, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, left + 2.5, top + 2.5, right - left - 5, height - 5);
    cairo_stroke(cr);
    CentredText(cr, "Vanishio", kCentreX, top + 18, 17);
}

void CornerIndex(cairo_t* cr) {
    Rgb(cr, 0x000000);
    CentredText(cr, "A", 17, 30, 24);
    FillPip(cr, Suit::Spades, 17, 43, 14);
}

}  // namespace

void DrawSplash(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, kSplashWidth, kSplashHeight);
    cairo_fill(cr);
    Scrollwork(cr);
    Band(cr);
    Rgb(cr, 0x000000);
    CentredText(cr, "Vanishio", kCentreX, 240, 24);
    CentredText(cr, "v1.0", kCentreX, 262, 15, Weight::Normal);
    CornerIndex(cr);
    cairo_translate(cr, kSplashWidth, kSplashHeight);
    cairo_rotate(cr, kPi);
    CornerIndex(cr);
    cairo_restore(cr);
}

Bitmap SplashPicture() {
    Canvas canvas(kSplashWidth, kSplashHeight);
    DrawSplash(canvas.cr());
    Bevel(canvas.cr(), kSplashWidth, kSplashHeight);
    return canvas.Pixels();
}

}  // namespace vanishio::artwork
