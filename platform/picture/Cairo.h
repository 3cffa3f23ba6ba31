#pragma once
// Owning handles for cairo's surfaces and contexts, and an image surface
// over a Bitmap's own pixels (premultiplied ARGB, as cairo keeps them), for
// whatever draws into a Bitmap or writes one out.

#include <cairo.h>

#include <memory>

#include "platform/Bitmap.h"

namespace vanishio {

struct CairoFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoFree>;
using CairoContext = std::unique_ptr<cairo_t, CairoFree>;

// Draws straight into `bitmap`, which must outlive it.
[[nodiscard]] inline CairoSurface SurfaceOver(Bitmap& bitmap) {
    return CairoSurface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels.data()),
                                                            CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height,
                                                            bitmap.width * 4));
}

}  // namespace vanishio
