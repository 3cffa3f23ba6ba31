// The seven icons. The 16-colour and monochrome images are drawn without
// antialiasing in the palette's own colours, designed on a 32-unit grid and
// scaled for the smaller sizes, then checked onto the palette (Quantise); the
// true-colour ones are drawn smooth on an opaque ground. A pixel with alpha 0
// is masked when the icon is written.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "assets/src/Artwork.h"

namespace vanishio::artwork {
namespace {

// Turns cairo drawing routines into icons, each a list of bitmaps paired with a colour depth. For
// the palette icons, PaletteImage scales a canvas, runs a drawing on it and hands the pixels to
// Quantise; Shadow then works on that finished bitmap, because it looks for masked pixels.
// Drawings are told how large a device pixel is in grid units, so lines and gaps can stay visible
// as the image shrinks. The helpers share the cairo context's state: a line cap, fill rule or clip
// set by one carries over to the next unless it is restored.
constexpr double kPi = std::numbers::pi;
// Written 0xRRGGBB. A colour that goes through Quantise comes out unchanged only if the palette
// contains it; Shadow writes its colour straight into the bitmap without that step.
enum : unsigned {
    kBlack = 0x000000,
    kMaroon = 0x800000,
    kGreen = 0x008000,
    kOlive = 0x808000,
    kNavy = 0x000080,
    kPurple = 0x800080,
    kTeal = 0x008080,
    kSilver = 0xC0C0C0,
    kGrey = 0x808080,
    kRed = 0xFF0000,
    kLime = 0x00FF00,
    kYellow = 0xFFFF00,
    kBlue = 0x0000FF,
    kFuchsia = 0xFF00FF,
    kAqua = 0x00FFFF,
    kWhite = 0xFFFFFF,
};

// Every pixel either masked or exactly the nearest colour of `palette`.
Bitmap Quantise(const Bitmap& picture, std::span<const std::uint32_t> palette) {
    Bitmap out(picture.width, picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i], a = p >> 24;
        if (a < 128) continue;
        // Cairo stores channels premultiplied by alpha, so alpha is divided out before comparing:
        // red 128 at alpha 128 gives 128 * 255 / 128 = 255, full red. The alpha test above also
        // rules out a division by zero.
        auto channel = [&](int shift) {
            return static_cast<int>(std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) * 255 / a));
        };
        const int r = channel(16), g = channel(8), b = channel(0);
        // The palette must not be empty. The starting distance lies above the largest possible
        // one, 3 * 255 * 255 = 195075, and the strict comparison gives a tie to the earlier entry.
        std::uint32_t best = palette[0];
        int bestDistance = 1 << 30;
        for (std::uint32_t c : palette) {
            const int dr = r - static_cast<int>(c >> 16), dg = g - static_cast<int>((c >> 8) & 0xFF),
                      db = b - static_cast<int>(c & 0xFF);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) bestDistance = distance, best = c;
        }
        out.pixels[i] = OpaquePixel(best);
    }
    return out;
}

using Drawing = std::function<void(cairo_t*, double pixel)>;  // `pixel`: one device pixel in grid units

// Draws on the 32-unit grid at `size` pixels, crisp, onto the palette.
Bitmap PaletteImage(int size, const Drawing& draw, std::span<const std::uint32_t> palette = kStandard16Colours) {
    Canvas canvas(size, size, false);
    // At 16 pixels the scale is 0.5 and the drawing is told that one pixel is 2 grid units; at 32
    // both are 1.
    const double scale = size / 32.0;
    cairo_scale(canvas.cr(), scale, scale);
    draw(canvas.cr(), 1 / scale);
    return Quantise(canvas.Pixels(), palette);
}

// Fills the masked pixels of `picture` that `shape` covers with `colour`,
// on every other pixel where `dithered`.
void Shadow(Bitmap& picture, const Bitmap& shape, unsigned colour, bool dithered) {
    // Both bitmaps are read at the same x and y, so `shape` must be at least as large as
    // `picture`. Filling only masked pixels keeps the shadow behind what is already drawn.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) == 0 && shape.at(x, y) != 0 && (!dithered || (x + y) % 2 == 0))
                picture.at(x, y) = OpaquePixel(colour);
}

void Fill(cairo_t* cr, unsigned colour) {
    Rgb(cr, colour);
    cairo_fill(cr);
}

// The preserving fill keeps the path for the stroke, which then clears it. The stroke is centred
// on the path, so half its width covers the fill and half lies outside.
void FillAndOutline(cairo_t* cr, unsigned colour, double width) {
    Rgb(cr, colour);
    cairo_fill_preserve(cr);
    Rgb(cr, kBlack);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Only adds to the path, so two can be combined into a ring before a single fill. The new sub-path
// keeps cairo from joining the first arc to an earlier point; cairo itself adds the straight sides
// between the arcs.
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, 1.5 * kPi, 2 * kPi);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 0.5 * kPi);
    cairo_arc(cr, x + r, y + h - r, r, 0.5 * kPi, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
    cairo_close_path(cr);
}

// ---- Blocks ----

void Cube(cairo_t* cr, double x, double y, double s, unsigned face, unsigned side, double pixel) {
    // How far the top and right faces recede: with s = 8 the cube reaches about 2.67 units above
    // and to the right of its front square.
    const double d = s / 3;
    cairo_rectangle(cr, x, y, s, s);
    FillAndOutline(cr, face, pixel);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + d, y - d);
    cairo_line_to(cr, x + s + d, y - d);
    cairo_line_to(cr, x + s, y);
    cairo_close_path(cr);
    FillAndOutline(cr, face, pixel);
    cairo_move_to(cr, x + s, y);
    cairo_line_to(cr, x + s + d, y - d);
    cairo_line_to(cr, x + s + d, y + s - d);
    cairo_line_to(cr, x + s, y + s);
    cairo_close_path(cr);
    FillAndOutline(cr, side, pixel);
}

void Blocks(cairo_t* cr, double pixel) {
    constexpr double s = 8;
    struct Block {
        double x, y;
        unsigned face, side;
    };
    // Painted in this order, bottom row first and left to right, so each cube covers part of its
    // left neighbour's side and the upper rows cover the tops below them.
    constexpr Block heap[] = {
        {1, 22, kRed, kMaroon},     {9.5, 22, kLime, kGreen},    {18, 22, kBlue, kNavy},
        {4.5, 14, kYellow, kOlive}, {13, 14, kFuchsia, kPurple}, {8.5, 6, kAqua, kTeal},
    };
    for (const Block& b : heap) Cube(cr, b.x, b.y, s, b.face, b.side, pixel);
    // bars flying off to the upper right
    struct Bar {
        double x, y, length;
        unsigned colour;
    };
    constexpr Bar bars[] = {{22, 9, 4, kRed}, {25, 5, 5, kBlue}, {28.5, 1.5, 3, kYellow}, {26, 12, 3.5, kLime}};
    // At 32 pixels this is 2 units, or 2 pixels; at 16 it is 3 units, or 1.5 pixels, so the bars
    // do not thin out to one pixel.
    cairo_set_line_width(cr, std::max(2.0, 1.5 * pixel));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const Bar& b : bars) {
        cairo_move_to(cr, b.x, b.y);
        // 0.7 is roughly the cosine of 45 degrees, so `length` is measured along the slanting bar.
        cairo_line_to(cr, b.x + b.length * 0.7, b.y - b.length * 0.7);
        Rgb(cr, b.colour);
        cairo_stroke(cr);
    }
}

// ---- Key ----

// Sets the even-odd rule, so the hole in the bow stays open.
void KeyShape(cairo_t* cr) {
    // The rule stays set on the context after the return, so a caller that wants the winding rule
    // afterwards has to save and restore around this.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    cairo_arc(cr, 23.5, 13.5, 7, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 25, 13.5, 2.6, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    // shaft and bit, one outline: the teeth hang down at the left end
    cairo_move_to(cr, 17, 11.5);
    cairo_line_to(cr, 2.5, 11.5);
    cairo_line_to(cr, 2.5, 21.5);
    cairo_line_to(cr, 5.5, 21.5);
    cairo_line_to(cr, 5.5, 18.5);
    cairo_line_to(cr, 7.5, 18.5);
    cairo_line_to(cr, 7.5, 21.5);
    cairo_line_to(cr, 10.5, 21.5);
    cairo_line_to(cr, 10.5, 15.5);
    cairo_line_to(cr, 17, 15.5);
    cairo_close_path(cr);
}

void Key(cairo_t* cr, double pixel) {
    cairo_save(cr);
    KeyShape(cr);
    // Clipping to the key lets the shading below be plain rectangles that may overrun its edge.
    // cairo_clip clears the path, hence the second KeyShape before the fill.
    cairo_clip(cr);
    KeyShape(cr);
    Fill(cr, kYellow);
    // the lower edge in shade, a glint on the bow
    Rgb(cr, kOlive);
    cairo_rectangle(cr, 2, 14.5, 16, 1);
    cairo_rectangle(cr, 9.5, 14.5, 1, 7);
    cairo_rectangle(cr, 4.5, 18.5, 1, 3);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    // A crescent along the bottom of the bow: out along radius 7, back along radius 5. Angles grow
    // clockwise because y points down, so 0.15 to 0.85 pi is the lower side.
    cairo_arc(cr, 23.5, 13.5, 7, 0.15 * kPi, 0.85 * kPi);
    cairo_arc_negative(cr, 23.5, 13.5, 5, 0.85 * kPi, 0.15 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Drops the clip before the outline is stroked; with it in place the outer half of the line
    // would be cut away.
    cairo_restore(cr);
    cairo_rectangle(cr, 20, 8, 2, 2);
    Fill(cr, kWhite);
    KeyShape(cr);
    Rgb(cr, kBlack);
    cairo_set_line_width(cr, pixel);
    cairo_stroke(cr);
}

// ---- Warning ----

void Triangle(cairo_t* cr, double dx, double dy) {
    // The half coordinates put a one-unit outline on whole pixels at size 32: the base at 27.5
    // covers 27 to 28.
    cairo_move_to(cr, 15.5 + dx, 1.5 + dy);
    cairo_line_to(cr, 29.5 + dx, 27.5 + dy);
    cairo_line_to(cr, 1.5 + dx, 27.5 + dy);
    cairo_close_path(cr);
}

void ExclamationMark(cairo_t* cr) {
    cairo_move_to(cr, 13.5, 8.5);
    cairo_line_to(cr, 17.5, 8.5);
    cairo_line_to(cr, 16.5, 19.5);
    cairo_line_to(cr, 14.5, 19.5);
    cairo_close_path(cr);
    cairo_rectangle(cr, 14, 21.5, 3, 3);
    Fill(cr, kBlack);
}

// ---- Question mark ----

void QuestionPath(cairo_t* cr, double dx, double dy) {
    cairo_new_path(cr);
    // From pi to 2 pi the arc runs over the top, from (8.5, 10.5) to (21.5, 10.5), where the curve
    // takes over and ends at (15, 20).
    cairo_arc(cr, 15 + dx, 10.5 + dy, 6.5, kPi, 2 * kPi);
    cairo_curve_to(cr, 21.5 + dx, 15 + dy, 15 + dx, 15.5 + dy, 15 + dx, 20 + dy);
}

void QuestionDot(cairo_t* cr, double dx, double dy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, 15 + dx, 26.5 + dy, r, 0, 2 * kPi);
}

void QuestionLayer(cairo_t* cr, double offset, unsigned colour, double width) {
    Rgb(cr, colour);
    QuestionPath(cr, offset, offset);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    // The dot follows the stroke width, so a wider black layer also leaves a rim around it: widths
    // 7 and 5 give radii 3.7 and 2.7.
    QuestionDot(cr, offset, offset, width / 2 + 0.2);
    cairo_fill(cr);
}

void Question(cairo_t* cr, double pixel) {
    const double depth = std::max(2.0, 2 * pixel), outline = std::max(1.0, pixel);
    constexpr double stroke = 5;
    // Copies are laid from the farthest offset to the nearest to give depth: offsets 2 and 1 at 32
    // pixels, 4 and 2 at 16. All the black ones go down before the olive ones, otherwise a nearer
    // black rim would cut through the olive side.
    for (double k = depth; k >= pixel; k -= pixel) QuestionLayer(cr, k, kBlack, stroke + 2 * outline);
    for (double k = depth; k >= pixel; k -= pixel) QuestionLayer(cr, k, kOlive, stroke);
    QuestionLayer(cr, 0, kBlack, stroke + 2 * outline);
    QuestionLayer(cr, 0, kYellow, stroke);
    Rgb(cr, kWhite);
    cairo_set_line_width(cr, pixel);
    cairo_new_path(cr);
    cairo_arc(cr, 15, 10.5, 7.2, 1.15 * kPi, 1.55 * kPi);
    cairo_stroke(cr);
}

// ---- Flag ----

struct Wave {
    double x0 = 11.5, y0 = 3.5, width = 19, height = 21;
    // u runs across and v down, both 0 to 1 over the flag. The ripple depends on u alone, so
    // upright edges stay straight and the top and bottom edges run parallel. Values of u below 0
    // continue the wave to the left.
    double Y(double u, double v) const { return y0 + v * height + 2.2 * std::sin(u * 1.8 * kPi + 0.4); }
    double X(double u) const { return x0 + u * width; }
};

void WavyQuad(cairo_t* cr, const Wave& w, double u0, double u1, double v0, double v1) {
    constexpr int steps = 12;
    // Thirteen points along the upper edge, then the same thirteen backwards along the lower one,
    // so the outline closes without crossing itself.
    for (int i = 0; i <= steps; ++i) {
        const double u = u0 + (u1 - u0) * i / steps;
        if (i == 0) cairo_move_to(cr, w.X(u), w.Y(u, v0));
        else cairo_line_to(cr, w.X(u), w.Y(u, v0));
    }
    for (int i = steps; i >= 0; --i) {
        const double u = u0 + (u1 - u0) * i / steps;
        cairo_line_to(cr, w.X(u), w.Y(u, v1));
    }
    cairo_close_path(cr);
}

void Flag(cairo_t* cr, double pixel) {
    const Wave w;
    // Fractions of the flag's width and height, never less than one device pixel: at size 10 a
    // pixel is 3.2 units, so the gap becomes 3.2 / 19, about 0.17. The black quad drawn first
    // shows through these gaps as frame and cross.
    const double gap = std::max(1.2, pixel) / w.width, gapV = std::max(1.2, pixel) / w.height;
    WavyQuad(cr, w, 0, 1, 0, 1);
    Fill(cr, kBlack);
    struct Pane {
        double u0, u1, v0, v1;
        unsigned colour;
    };
    const Pane panes[] = {
        {gap, 0.5 - gap / 2, gapV, 0.5 - gapV / 2, kRed},
        {0.5 + gap / 2, 1 - gap, gapV, 0.5 - gapV / 2, kLime},
        {gap, 0.5 - gap / 2, 0.5 + gapV / 2, 1 - gapV, kBlue},
        {0.5 + gap / 2, 1 - gap, 0.5 + gapV / 2, 1 - gapV, kYellow},
    };
    for (const Pane& p : panes) {
        WavyQuad(cr, w, p.u0, p.u1, p.v0, p.v1);
        Fill(cr, p.colour);
    }
    // streaks trailing to the left, following the wave, shorter as they go
    const double thickness = std::max(2.4, pixel);
    struct Row {
        double v;
        unsigned colour;
    };
    constexpr Row rows[] = {{0.16, kRed}, {0.36, kRed}, {0.64, kBlue}, {0.84, kBlue}};
    for (const Row& row : rows) {
        // Takes out the ripple at the flag's left edge, leaving y0 + v * height, so that each dash
        // can add the ripple for its own x instead.
        const double y = w.Y(0, row.v) - 2.2 * std::sin(0.4);
        for (auto [x, length] : {std::pair{7.5, 2.5}, {3.5, 2.0}, {0.5, 1.5}}) {
            // For x = 7.5, u is -4 / 19 and the lift about -1.56, which raises that dash.
            const double lift = 2.2 * std::sin((x - w.x0) / w.width * 1.8 * kPi + 0.4);
            cairo_rectangle(cr, x, y + lift - thickness / 2, std::max(length, pixel), thickness);
            Fill(cr, row.colour);
        }
    }
}

}  // namespace

void DrawCardIcon(cairo_t* cr, int size) {
    // the card upright and centred, a pixel of ground above and below it at
    // 32 px (22 x 30), its bevel redrawn at the icon's scale so the edge
    // still shows; nothing drawn around it
    const int margin = std::max(1, size / 32), line = margin;
    const int h = size - 2 * margin, w = static_cast<int>(std::lround(h * 22.0 / 30.0));
    const double x = (size - w) / 2, y = margin, half = line / 2.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(w) / kSplashWidth, static_cast<double>(h) / kSplashHeight);
    DrawSplash(cr);
    // Back to unscaled units, so the bevel widths below are in pixels. DrawSplash draws no bevel
    // of its own.
    cairo_restore(cr);
    cairo_set_line_width(cr, line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    Rgb(cr, kSilver);
    cairo_move_to(cr, x + half, y + h - line);
    cairo_line_to(cr, x + half, y + half);
    cairo_line_to(cr, x + w - line, y + half);
    cairo_stroke(cr);
    // Drawn after the light edge, so the dark one takes the top right and bottom left corners
    // where the two meet.
    Rgb(cr, 0x404040);
    cairo_move_to(cr, x + w - half, y + half);
    cairo_line_to(cr, x + w - half, y + h - half);
    cairo_line_to(cr, x + half, y + h - half);
    cairo_stroke(cr);
}

void DrawSymbolicIcon(cairo_t* cr) {
    // fills only, in one colour: the desktop recolours a symbolic icon's fills
    constexpr double x = 2.5, y = 0.5, w = 11, h = 15, line = 1.25;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRectangle(cr, x, y, w, h, 2);
    // Under the even-odd rule the inner rectangle becomes a hole. Its radius is smaller by the
    // line width, 2 - 1.25 = 0.75, which keeps the frame equally thick round the corners.
    RoundedRectangle(cr, x + line, y + line, w - 2 * line, h - 2 * line, 2 - line);
    Fill(cr, kSymbolicColour);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    PipPath(cr, Suit::Spades, 8, 8, 7);
    Fill(cr, kSymbolicColour);
}

Icon CardIcon() {
    // a window icon is one opaque square: the card stands on white
    Canvas canvas(32, 32);
    Rgb(canvas.cr(), kWhite);
    cairo_paint(canvas.cr());
    DrawCardIcon(canvas.cr(), 32);
    return {{canvas.Pixels(), 24}};
}

Icon LogoIcon() {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    Rgb(cr, kWhite);
    cairo_paint(cr);
    // The dark letter goes first, 2 units right and down, and the red one over it, leaving a drop
    // shadow.
    Rgb(cr, 0x101060);
    CentredText(cr, "V", 17.5, 29, 36);
    Rgb(cr, 0xE01010);
    CentredText(cr, "V", 15.5, 27, 36);
    return {{canvas.Pixels(), 24}};
}

// Each size is drawn afresh rather than shrunk, so outlines stay a whole pixel wide.
Icon BlocksIcon() { return {{PaletteImage(32, Blocks), 4}, {PaletteImage(16, Blocks), 4}}; }

Icon KeyIcon() {
    Bitmap key = PaletteImage(32, Key);
    const Bitmap shadow = PaletteImage(32, [](cairo_t* cr, double) {
        cairo_translate(cr, 1, 4);
        KeyShape(cr);
        Fill(cr, kGrey);
    });
    // The hole in the bow is masked too, so the dither also shows through it where the shifted key
    // lies behind.
    Shadow(key, shadow, kGrey, true);
    return {{key, 4}};
}

Icon WarningIcon() {
    auto sign = [](unsigned face) {
        // `face` is captured by value because the returned drawing outlives the call to `sign`.
        return [face](cairo_t* cr, double pixel) {
            Triangle(cr, 0, 0);
            FillAndOutline(cr, face, pixel);
            ExclamationMark(cr);
        };
    };
    Bitmap colour = PaletteImage(32, sign(kYellow));
    const Bitmap shadow = PaletteImage(32, [](cairo_t* cr, double) {
        Triangle(cr, 2, 3);
        Fill(cr, kGrey);
    });
    Shadow(colour, shadow, kGrey, false);
    return {{colour, 4}, {PaletteImage(32, sign(kWhite), kMonochromeColours), 1}};
}

Icon QuestionIcon() { return {{PaletteImage(32, Question), 4}, {PaletteImage(16, Question), 4}}; }

Icon FlagIcon() {
    Icon icon;
    // The smaller sizes rely on the one-pixel minimums in Flag to keep gaps and streaks from
    // vanishing.
    for (int size : {32, 22, 16, 14, 12, 10}) icon.push_back({PaletteImage(size, Flag), 4});
    return icon;
}

}  // namespace vanishio::artwork
