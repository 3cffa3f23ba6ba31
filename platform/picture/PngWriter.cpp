#include "platform/picture/PngWriter.h"

#include "platform/picture/Cairo.h"

namespace vanishio {

Expected<void> WritePng(const Bitmap& image, const std::string& path) {
    Bitmap copy = image;  // cairo takes the pixels it writes as its own to change
    const CairoSurface surface = SurfaceOver(copy);
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) return Error{path + ": " + cairo_status_to_string(status)};
    return {};
}

}  // namespace vanishio
