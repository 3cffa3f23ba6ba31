#pragma once
// A cairo image surface and its context, owned together, and the few drawing
// helpers every picture shares: colours as 0xRRGGBB, centred text in a named
// face, and the four suit pips as paths in a box of a given height.

#include <cairo.h>

#include <memory>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/picture/Cairo.h"

namespace vanishio::artwork {

class Canvas {
public:
    Canvas(int width, int height, bool antialias = true);
    cairo_t* cr() const { return cr_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    Bitmap Pixels() const;
    // Draws `picture` with its top-left at x, y, each pixel `scale` pixels square.
    void Blit(const Bitmap& picture, double x, double y, int scale = 1) const;

private:
    int width_, height_;
    CairoSurface surface_;
    CairoContext cr_;
};

void Rgb(cairo_t* cr, unsigned rgb);

enum class Weight { Normal, Bold };
// Text centred on x with its baseline at y.
void CentredText(cairo_t* cr, std::string_view text, double x, double y, double size, Weight weight = Weight::Bold,
                 std::string_view face = "Liberation Serif");

enum class Suit { Clubs, Diamonds, Hearts, Spades };
constexpr bool IsRed(Suit s) { return s == Suit::Diamonds || s == Suit::Hearts; }
constexpr unsigned kCardRed = 0xD01818, kCardBlack = 0x101010;
constexpr unsigned SuitColour(Suit s) { return IsRed(s) ? kCardRed : kCardBlack; }

// Adds the pip's outline to the current path, centred on cx, cy, `size` tall.
void PipPath(cairo_t* cr, Suit suit, double cx, double cy, double size);
void FillPip(cairo_t* cr, Suit suit, double cx, double cy, double size);

}  // namespace vanishio::artwork
