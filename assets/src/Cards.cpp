// A court card: white ground, black rounded edge, the corner index top-left
// and turned about the centre bottom-right, and inside a thin frame the
// figure's upper half drawn once and again turned 180 degrees, as on a
// double-ended card. Figures are drawn in a 59 x 55 half-frame box; the head
// sits right of centre to leave room for the large pip beside it.

#include <cmath>
#include <numbers>

#include "assets/src/Artwork.h"

namespace vanishio::artwork {
namespace {

constexpr double kPi = std::numbers::pi;
// Colours of the figures only; the corner index, the pips and the frame take theirs from
// SuitColour.
constexpr unsigned kRed = 0xD42020, kBlue = 0x2444B4, kYellow = 0xF2C624, kBlack = 0x101010, kFlesh = 0xFBE2C4,
                   kWhite = 0xFFFFFF, kGreen = 0x2E8B2E;
constexpr double kHalfWidth = 59, kHalfHeight = 55;
// Centre of the face. The neck, chest panel, hair and crown are placed from it, but the shoulders,
// arm and held objects have fixed coordinates, so moving the head means adjusting those too.
constexpr double kHeadX = 34, kHeadY = 21;

struct Robes {
    unsigned main, other;
};
// Hearts and diamonds wear red with blue, clubs and spades blue with red.
Robes RobesFor(Suit suit) { return IsRed(suit) ? Robes{kRed, kBlue} : Robes{kBlue, kRed}; }

// Fills and then strokes the same path, which is empty afterwards. The line width follows the
// current matrix: 0.7 inside HeadScale comes out as 0.84.
void Outlined(cairo_t* cr, unsigned fill, double line = 0.7) {
    Rgb(cr, fill);
    cairo_fill_preserve(cr);
    Rgb(cr, kBlack);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// Only adds to the path, so several ellipses can be gathered and painted in one go. The matrix is
// restored before the caller strokes; otherwise the pen would be stretched with the ellipse.
// Neither radius may be zero, as the matrix could then not be inverted.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void Dot(cairo_t* cr, double x, double y, double r, unsigned colour) {
    Rgb(cr, colour);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
}

// Shoulders in the main robe colour, a chest panel in the other colour
// with a yellow lattice, and the arm that reaches for what the figure holds.
void Robe(cairo_t* cr, Robes robes, double neckWidth) {
    // The robe ends one unit below the half box, at 56, so its bottom outline falls outside
    // CourtCard's clip and draws no seam where the two halves meet. neckWidth is half the opening:
    // 6 gives x 28 to 40.
    cairo_move_to(cr, 3, kHalfHeight + 1);
    cairo_line_to(cr, 4, 40);
    cairo_curve_to(cr, 6, 33, 14, 31, kHeadX - neckWidth, 30);
    cairo_line_to(cr, kHeadX + neckWidth, 30);
    cairo_curve_to(cr, 52, 31, 57, 34, 58, 41);
    cairo_line_to(cr, 58, kHalfHeight + 1);
    cairo_close_path(cr);
    Outlined(cr, robes.main);
    Rgb(cr, kYellow);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, 5, 43);
    // The trim stops at x 25, where the panel's left border, 24.8 to 27.2, later covers its end.
    cairo_curve_to(cr, 9, 37, 15, 34, kHeadX - 9, 33);
    cairo_stroke(cr);

    const double left = kHeadX - 8, top = 31, width = 16;
    cairo_save(cr);
    cairo_rectangle(cr, left, top, width, kHalfHeight - top + 1);
    // The rectangle is kept as the path for the fill below, while the clip holds the lattice
    // inside the panel.
    cairo_clip_preserve(cr);
    Rgb(cr, robes.other);
    cairo_fill(cr);
    Rgb(cr, kYellow);
    cairo_set_line_width(cr, 0.6);
    // Each pass adds one diagonal of either slope, 25 across and 25 down, the panel's full height.
    // Starting left of the panel fills its lower corner: at d = -20 the line runs from x 6 to 31
    // and enters the panel at x 26, y 51.
    for (double d = -20; d < 30; d += 5) {
        cairo_move_to(cr, left + d, top);
        cairo_line_to(cr, left + d + 25, top + 25);
        cairo_move_to(cr, left + d + 25, top);
        cairo_line_to(cr, left + d, top + 25);
    }
    cairo_stroke(cr);
    // The clip has to go before the borders are drawn, since they straddle the panel's edges by
    // 1.2 on either side.
    cairo_restore(cr);
    for (double x : {left, left + width}) {
        cairo_rectangle(cr, x - 1.2, top, 2.4, kHalfHeight - top + 1);
        Outlined(cr, kYellow, 0.5);
    }
}

// The right arm, from the shoulder to a hand at hx, hy.
void Arm(cairo_t* cr, Robes robes, double hx, double hy) {
    // The curves have fixed control points, so hx must stay near the callers' 50 to 52. Callers
    // draw the held object first, then the arm, then a hand one unit lower, which overlaps the
    // cuff.
    cairo_move_to(cr, 45, 32);
    cairo_curve_to(cr, 52, 33, 55, 37, hx + 2.5, hy);
    cairo_line_to(cr, hx - 2.5, hy);
    cairo_curve_to(cr, 48, 39, 46, 37, 41, 36);
    cairo_close_path(cr);
    Outlined(cr, robes.main, 0.6);
    cairo_rectangle(cr, hx - 3, hy - 1.5, 6, 2);
    Outlined(cr, kYellow, 0.5);
}

// Draws the head's parts larger, about the neck, leaving the body as drawn.
class HeadScale {
public:
    // The point (34, 25) stays put and the rest moves away from it: the face centre at y 21 goes
    // to 20.2. The scale lasts until the object leaves scope, so declare it after the body, arm
    // and hand are drawn.
    explicit HeadScale(cairo_t* cr) : cr_(cr) {
        cairo_save(cr);
        cairo_translate(cr, kHeadX, 25);
        cairo_scale(cr, 1.2, 1.2);
        cairo_translate(cr, -kHeadX, -25);
    }
    ~HeadScale() { cairo_restore(cr_); }
    HeadScale(const HeadScale&) = delete;
    HeadScale& operator=(const HeadScale&) = delete;

private:
    cairo_t* cr_;
};

// Painted opaque over what lies beneath, so hair and neck come before it and a beard or cap after.
void Face(cairo_t* cr, bool lips) {
    Ellipse(cr, kHeadX, kHeadY, 5.6, 6.6);
    Outlined(cr, kFlesh);
    Dot(cr, kHeadX - 2.2, kHeadY - 1.2, 0.7, kBlack);
    Dot(cr, kHeadX + 2.2, kHeadY - 1.2, 0.7, kBlack);
    Rgb(cr, kBlack);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, kHeadX, kHeadY - 0.5);
    cairo_line_to(cr, kHeadX - 0.6, kHeadY + 1.6);
    cairo_stroke(cr);
    if (lips) Dot(cr, kHeadX, kHeadY + 3.4, 0.9, kRed);
}

// The outer points reach 0.8 of the height and the middle one all of it. King and Queen put their
// balls at these points with their own numbers (8 and 10, 5.6 and 7), so a change here must be
// made there too.
void Crown(cairo_t* cr, double base, double height, unsigned jewel) {
    cairo_move_to(cr, kHeadX - 7, base);
    cairo_line_to(cr, kHeadX - 7.5, base - height * 0.8);
    cairo_line_to(cr, kHeadX - 3.6, base - height * 0.4);
    cairo_line_to(cr, kHeadX, base - height);
    cairo_line_to(cr, kHeadX + 3.6, base - height * 0.4);
    cairo_line_to(cr, kHeadX + 7.5, base - height * 0.8);
    cairo_line_to(cr, kHeadX + 7, base);
    cairo_close_path(cr);
    Outlined(cr, kYellow);
    cairo_rectangle(cr, kHeadX - 7, base - 2.4, 14, 2.4);
    Outlined(cr, jewel, 0.5);
}

void Hand(cairo_t* cr, double x, double y) {
    Ellipse(cr, x, y, 2.4, 2.1);
    Outlined(cr, kFlesh, 0.55);
}

void King(cairo_t* cr, Robes robes) {
    Robe(cr, robes, 6);
    // the sceptre, behind the hand that holds it
    cairo_rectangle(cr, 50.3, 12, 2.4, kHalfHeight);
    Outlined(cr, kYellow, 0.6);
    Ellipse(cr, 51.5, 10.5, 2.6, 2.6);
    Outlined(cr, kYellow, 0.6);
    Arm(cr, robes, 51.5, 41);
    Hand(cr, 51.5, 42);
    HeadScale head(cr);
    // ermine collar
    cairo_move_to(cr, kHeadX - 10, 30);
    cairo_curve_to(cr, kHeadX - 5, 34, kHeadX + 5, 34, kHeadX + 10, 30);
    cairo_line_to(cr, kHeadX + 9, 28);
    cairo_line_to(cr, kHeadX - 9, 28);
    cairo_close_path(cr);
    Outlined(cr, kWhite, 0.6);
    for (double dx : {-6.0, -2.0, 2.0, 6.0}) Dot(cr, kHeadX + dx, 30.3, 0.55, kBlack);
    // hair, face, beard and moustache
    Ellipse(cr, kHeadX - 5.5, kHeadY + 2, 2.8, 5);
    Ellipse(cr, kHeadX + 5.5, kHeadY + 2, 2.8, 5);
    Outlined(cr, kYellow, 0.6);
    Face(cr, false);
    cairo_move_to(cr, kHeadX - 5.4, kHeadY + 1.5);
    cairo_curve_to(cr, kHeadX - 5, kHeadY + 8, kHeadX - 2, kHeadY + 11, kHeadX, kHeadY + 12);
    cairo_curve_to(cr, kHeadX + 2, kHeadY + 11, kHeadX + 5, kHeadY + 8, kHeadX + 5.4, kHeadY + 1.5);
    // The top edge sags to about 3.4 below the face centre, which leaves the eyes and nose
    // uncovered.
    cairo_curve_to(cr, kHeadX + 3, kHeadY + 4, kHeadX - 3, kHeadY + 4, kHeadX - 5.4, kHeadY + 1.5);
    Outlined(cr, kYellow, 0.6);
    Rgb(cr, kBlack);
    cairo_set_line_width(cr, 0.45);
    for (double dx : {-2.5, 0.0, 2.5}) {
        cairo_move_to(cr, kHeadX + dx, kHeadY + 5);
        // The strands draw together towards the tip, ending at half their starting offset; they
        // share one stroke with the moustache.
        cairo_line_to(cr, kHeadX + dx * 0.5, kHeadY + 10.5);
    }
    cairo_move_to(cr, kHeadX - 3, kHeadY + 3);
    cairo_curve_to(cr, kHeadX - 1, kHeadY + 1.8, kHeadX + 1, kHeadY + 1.8, kHeadX + 3, kHeadY + 3);
    cairo_stroke(cr);
    // Little room is left above: the middle ball's top, at y 4.5, is scaled to 0.4, and the clip
    // begins at 0.
    const double base = kHeadY - 5.5;
    Crown(cr, base, 10, kRed);
    for (auto [x, y] : {std::pair{kHeadX - 7.5, base - 8}, {kHeadX, base - 10}, {kHeadX + 7.5, base - 8}})
        Dot(cr, x, y, 1.0, kBlack);
    Dot(cr, kHeadX, base - 1.2, 0.8, kBlue);
}

void Queen(cairo_t* cr, Robes robes) {
    Robe(cr, robes, 5);
    // the flower, held up in the right hand
    Rgb(cr, kGreen);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 50, 42);
    cairo_curve_to(cr, 51, 34, 50, 28, 51.5, 18);
    cairo_stroke(cr);
    Ellipse(cr, 49, 30, 2.2, 1.1);
    Ellipse(cr, 53.5, 25, 2.2, 1.1);
    Rgb(cr, kGreen);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        // With y pointing down, -pi/2 puts the first petal straight above the centre, at y 11.8;
        // the others follow 72 degrees apart. They leave a small gap in the middle, which the
        // yellow dot covers.
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        Ellipse(cr, 51.5 + 2.7 * std::cos(a), 14.5 + 2.7 * std::sin(a), 2.2, 2.2);
        Outlined(cr, kRed, 0.5);
    }
    Dot(cr, 51.5, 14.5, 1.5, kYellow);
    Arm(cr, robes, 50, 41);
    Hand(cr, 50, 42);
    HeadScale head(cr);
    // long hair, a low neckline, the face and a crown of three arches with pearls
    cairo_move_to(cr, kHeadX - 6, kHeadY - 5);
    cairo_curve_to(cr, kHeadX - 11, kHeadY + 2, kHeadX - 10, kHeadY + 9, kHeadX - 8, kHeadY + 10);
    cairo_line_to(cr, kHeadX + 8, kHeadY + 10);
    cairo_curve_to(cr, kHeadX + 10, kHeadY + 9, kHeadX + 11, kHeadY + 2, kHeadX + 6, kHeadY - 5);
    cairo_close_path(cr);
    Outlined(cr, kYellow, 0.6);
    cairo_move_to(cr, kHeadX - 5, 29.5);
    cairo_line_to(cr, kHeadX, 34);
    cairo_line_to(cr, kHeadX + 5, 29.5);
    // The neck's top edge, at y 26, lies above the chin at 27.6, so the face hides it.
    cairo_line_to(cr, kHeadX + 2, kHeadY + 5);
    cairo_line_to(cr, kHeadX - 2, kHeadY + 5);
    cairo_close_path(cr);
    Outlined(cr, kFlesh, 0.5);
    Face(cr, true);
    const double base = kHeadY - 5.8;
    Crown(cr, base, 7, kBlue);
    for (auto [x, y] : {std::pair{kHeadX - 7.5, base - 5.6}, {kHeadX, base - 7}, {kHeadX + 7.5, base - 5.6}}) {
        Ellipse(cr, x, y, 1.1, 1.1);
        Outlined(cr, kWhite, 0.5);
    }
}

void Jack(cairo_t* cr, Robes robes) {
    Robe(cr, robes, 5);
    // a halberd held upright
    Rgb(cr, kBlack);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 52, 18);
    cairo_line_to(cr, 52, kHalfHeight + 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 52, 11);
    cairo_line_to(cr, 54.8, 18);
    cairo_line_to(cr, 52, 20.5);
    cairo_line_to(cr, 49.2, 18);
    cairo_close_path(cr);
    Outlined(cr, 0xC8C8D0, 0.5);
    Arm(cr, robes, 52, 40);
    Hand(cr, 52, 41);
    HeadScale head(cr);
    // tunic collar, the lock of hair falling to the shoulder, the face
    cairo_move_to(cr, kHeadX - 8, 29.5);
    cairo_line_to(cr, kHeadX, 33.5);
    cairo_line_to(cr, kHeadX + 8, 29.5);
    cairo_line_to(cr, kHeadX, 27);
    cairo_close_path(cr);
    Outlined(cr, kYellow, 0.6);
    for (int i = 0; i < 3; ++i) {
        // Each curl sits 3.4 lower than the last but is 4.6 tall, so they overlap, and separate
        // outlines keep them distinct.
        Ellipse(cr, kHeadX + 6.2 - 0.3 * i, kHeadY + 3.4 * i, 2.6, 2.3);
        Outlined(cr, kYellow, 0.55);
    }
    Ellipse(cr, kHeadX - 5.6, kHeadY - 1, 2, 3);
    Outlined(cr, kYellow, 0.55);
    Face(cr, false);
    // a cap with a band, worn tilted, and a long white feather
    cairo_move_to(cr, kHeadX + 6, kHeadY - 9);
    // The feather is drawn before the cap, which then hides its root; the band comes last, over
    // the cap's lower edge.
    cairo_curve_to(cr, kHeadX + 12, kHeadY - 16, kHeadX + 19, kHeadY - 16, kHeadX + 22, kHeadY - 10);
    cairo_curve_to(cr, kHeadX + 17, kHeadY - 12, kHeadX + 12, kHeadY - 11, kHeadX + 7, kHeadY - 6);
    cairo_close_path(cr);
    Outlined(cr, kWhite, 0.55);
    Rgb(cr, kBlack);
    cairo_set_line_width(cr, 0.4);
    cairo_move_to(cr, kHeadX + 6.5, kHeadY - 7.5);
    cairo_curve_to(cr, kHeadX + 12, kHeadY - 13, kHeadX + 17, kHeadY - 14, kHeadX + 22, kHeadY - 10);
    cairo_stroke(cr);
    cairo_move_to(cr, kHeadX - 8, kHeadY - 4.5);
    cairo_curve_to(cr, kHeadX - 8, kHeadY - 13, kHeadX + 8, kHeadY - 14, kHeadX + 9, kHeadY - 6);
    cairo_close_path(cr);
    Outlined(cr, robes.other);
    cairo_move_to(cr, kHeadX - 8.5, kHeadY - 4);
    cairo_line_to(cr, kHeadX + 9.5, kHeadY - 6);
    cairo_line_to(cr, kHeadX + 9.5, kHeadY - 8.4);
    cairo_line_to(cr, kHeadX - 8.5, kHeadY - 6.6);
    cairo_close_path(cr);
    Outlined(cr, kYellow, 0.6);
}

void CornerIndex(cairo_t* cr, Rank rank, Suit suit) {
    // Indexed by Rank's value, so the letters must keep the order of the enum.
    static constexpr const char* kLetters[] = {"J", "Q", "K"};
    Rgb(cr, SuitColour(suit));
    // These are card pixels, not half-box units: x 7.5 is about the middle of the strip between
    // the card's edge and the frame.
    CentredText(cr, kLetters[static_cast<int>(rank)], 7.5, 13, 13);
    FillPip(cr, suit, 7.5, 20.5, 8.5);
}

void HalfFigure(cairo_t* cr, Rank rank, Suit suit) {
    const Robes robes = RobesFor(suit);
    switch (rank) {
    case Rank::King: King(cr, robes); break;
    case Rank::Queen: Queen(cr, robes); break;
    case Rank::Jack: Jack(cr, robes); break;
    }
    // The head's scale has ended with the figure's function, so the pip is drawn at its plain
    // size.
    FillPip(cr, suit, 12, 13, 15);
}

}  // namespace

Bitmap CourtCard(Rank rank, Suit suit, int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    Rgb(cr, kWhite);
    cairo_paint(cr);

    // The frame: 14 px in from the sides, 7 px from the top and bottom.
    const double frameX = 14, frameY = 7, frameW = width - 28, frameH = height - 14;
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        if (half == 1) {
            // Moving to the far corner and turning by 180 degrees sends (x, y) to (width - x,
            // height - y): on an 87 x 126 card the index at (7.5, 13) lands at (79.5, 113).
            cairo_translate(cr, width, height);
            cairo_rotate(cr, kPi);
        }
        cairo_rectangle(cr, frameX, frameY, frameW, frameH / 2);
        cairo_clip(cr);
        cairo_translate(cr, frameX, frameY);
        // Fits the half box to the frame: at 87 x 126 the factors are 59/59 and 56/55, at width 86
        // the first is 58/59.
        cairo_scale(cr, frameW / kHalfWidth, frameH / 2 / kHalfHeight);
        HalfFigure(cr, rank, suit);
        cairo_restore(cr);

        // The index lies outside the frame, so it needs the same turn again without the clip and
        // scale.
        cairo_save(cr);
        if (half == 1) {
            cairo_translate(cr, width, height);
            cairo_rotate(cr, kPi);
        }
        CornerIndex(cr, rank, suit);
        cairo_restore(cr);
    }
    Rgb(cr, SuitColour(suit));
    cairo_set_line_width(cr, 1);
    // The half-pixel offset puts the one-pixel line on whole pixels just outside the clipped
    // figures.
    cairo_rectangle(cr, frameX - 0.5, frameY - 0.5, frameW + 1, frameH + 1);
    cairo_move_to(cr, frameX, frameY + frameH / 2);
    cairo_line_to(cr, frameX + frameW, frameY + frameH / 2);
    cairo_stroke(cr);

    // the card's own edge, with rounded corners
    const double r = 4, x0 = 0.5, y0 = 0.5, x1 = width - 0.5, y1 = height - 0.5;
    // Cairo joins each arc to the next with a straight side, so the corners must go round in
    // order; closing adds the left side. The line is still 1 wide from the frame and fills the
    // outermost pixels.
    cairo_new_path(cr);
    cairo_arc(cr, x0 + r, y0 + r, r, kPi, 1.5 * kPi);
    cairo_arc(cr, x1 - r, y0 + r, r, 1.5 * kPi, 2 * kPi);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, 0.5 * kPi);
    cairo_arc(cr, x0 + r, y1 - r, r, 0.5 * kPi, kPi);
    cairo_close_path(cr);
    Rgb(cr, 0x202020);
    cairo_stroke(cr);
    return canvas.Pixels();
}

}  // namespace vanishio::artwork
