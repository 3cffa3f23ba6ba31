/*
 * Drawing goes through cr() into an ARGB32 image in memory, and Pixels copies the finished image
 * out as a Bitmap; Blit goes the other way and paints a Bitmap onto the canvas. The free helpers
 * work in the current matrix of the context they are given, so positions and sizes scale with what
 * the caller has set. Rgb, CentredText and FillPip leave their colour, font or fill rule behind on
 * the context.
 */
#include "assets/src/Canvas.h"

#include <cstring>
#include <string>

namespace vanishio::artwork {

// The context is made from surface_, so surface_ must stay declared before cr_ in the class. A new
// image starts fully transparent.
Canvas::Canvas(int width, int height, bool antialias)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_.get())) {
    cairo_set_antialias(cr(), antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_join(cr(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr(), CAIRO_LINE_CAP_ROUND);
}

// The flush must come before the pixels are read. Rows are copied one by one because cairo's
// stride may be wider than width * 4 bytes; the values stay premultiplied, as cairo stores them.
Bitmap Canvas::Pixels() const {
    cairo_surface_flush(surface_.get());
    Bitmap out(width_, height_);
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * width_], data + y * stride, width_ * 4u);
    return out;
}

void Canvas::Blit(const Bitmap& picture, double x, double y, int scale) const {
    Bitmap copy = picture;
    const CairoSurface source = SurfaceOver(copy);
    cairo_save(cr());
    cairo_translate(cr(), x, y);
    cairo_scale(cr(), scale, scale);
    cairo_set_source_surface(cr(), source.get(), 0, 0);
    // The filter belongs to the source just set, so it has to follow that call. Nearest keeps
    // enlarged pixels sharp: at scale 3 one pixel becomes a plain 3 x 3 square.
    cairo_pattern_set_filter(cairo_get_source(cr()), CAIRO_FILTER_NEAREST);
    cairo_paint(cr());
    cairo_restore(cr());
}

void Rgb(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void CentredText(cairo_t* cr, std::string_view text, double x, double y, double size, Weight weight,
                 std::string_view face) {
    const std::string family(face), utf8(text);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           weight == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    // Centres the ink, not the advance width: with x 7.5, bearing 1 and width 9 the pen starts at
    // 2 and the ink runs from 3 to 12.
    cairo_move_to(cr, x - extents.x_bearing - extents.width / 2, y);
    cairo_show_text(cr, utf8.c_str());
}

// The pips are drawn in a box one unit tall centred on the origin, y down.
void PipPath(cairo_t* cr, Suit suit, double cx, double cy, double size) {
    // Save and restore cover the matrix but not the path, so the outline added here outlives the
    // restore at its scaled size.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    cairo_new_sub_path(cr);
    switch (suit) {
    case Suit::Hearts:
        cairo_move_to(cr, 0, 0.5);
        cairo_curve_to(cr, -0.1, 0.32, -0.46, 0.1, -0.46, -0.18);
        cairo_curve_to(cr, -0.46, -0.44, -0.16, -0.56, 0, -0.3);
        cairo_curve_to(cr, 0.16, -0.56, 0.46, -0.44, 0.46, -0.18);
        cairo_curve_to(cr, 0.46, 0.1, 0.1, 0.32, 0, 0.5);
        break;
    case Suit::Diamonds:
        cairo_move_to(cr, 0, -0.5);
        cairo_curve_to(cr, 0.1, -0.32, 0.24, -0.14, 0.37, 0);
        cairo_curve_to(cr, 0.24, 0.14, 0.1, 0.32, 0, 0.5);
        cairo_curve_to(cr, -0.1, 0.32, -0.24, 0.14, -0.37, 0);
        cairo_curve_to(cr, -0.24, -0.14, -0.1, -0.32, 0, -0.5);
        break;
    case Suit::Spades:
        cairo_move_to(cr, 0, -0.5);
        cairo_curve_to(cr, 0.1, -0.34, 0.46, -0.14, 0.46, 0.1);
        cairo_curve_to(cr, 0.46, 0.32, 0.2, 0.38, 0.05, 0.2);
        cairo_curve_to(cr, 0.06, 0.36, 0.12, 0.45, 0.2, 0.5);
        cairo_line_to(cr, -0.2, 0.5);
        cairo_curve_to(cr, -0.12, 0.45, -0.06, 0.36, -0.05, 0.2);
        cairo_curve_to(cr, -0.2, 0.38, -0.46, 0.32, -0.46, 0.1);
        cairo_curve_to(cr, -0.46, -0.14, -0.1, -0.34, 0, -0.5);
        break;
    case Suit::Clubs:
        cairo_arc(cr, 0, -0.25, 0.22, 0, 6.2832);
        cairo_new_sub_path(cr);
        cairo_arc(cr, -0.25, 0.08, 0.22, 0, 6.2832);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.25, 0.08, 0.22, 0, 6.2832);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0.02, 0.14, 0, 6.2832);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, -0.05, 0.05);
        cairo_curve_to(cr, -0.06, 0.3, -0.12, 0.44, -0.2, 0.5);
        cairo_line_to(cr, 0.2, 0.5);
        cairo_curve_to(cr, 0.12, 0.44, 0.06, 0.3, 0.05, 0.05);
        break;
    }
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Any path still pending on the context would be filled along with the pip, so call this with an
// empty one.
void FillPip(cairo_t* cr, Suit suit, double cx, double cy, double size) {
    Rgb(cr, SuitColour(suit));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    PipPath(cr, suit, cx, cy, size);
    cairo_fill(cr);
}

}  // namespace vanishio::artwork
