// Writes each of the ten screens, as the screen manager first shows it, to
// <folder>/<name>.png (default docs/screens). Every screen is loaded on its
// own on the off-screen desktop with no handlers bound, so nothing moves on.

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"

namespace {

using namespace vanishio;

bool WritePng(const Bitmap& image, const std::filesystem::path& file) {
    std::vector<std::uint32_t> pixels = image.pixels;
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32,
                                            image.width, image.height, image.width * 4),
        cairo_surface_destroy);
    return cairo_surface_write_to_png(surface.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "docs/screens";
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (const ScreenDef* def : screens::kScreenTable) {
        OffscreenDesktop desktop;
        desktop.SetHorizon(OffscreenDesktop::kStart);
        ScreenManager manager(desktop, screens::kScreenTable, nullptr);
        manager.Start(def->name);
        const Bitmap* image = manager.RenderedImage(def->name);
        if (!image) {
            std::fprintf(stderr, "%s: could not be loaded: %s\n", std::string(def->name).c_str(),
                         manager.FailureMessage().value_or("").c_str());
            ++failures;
            continue;
        }
        const std::filesystem::path file = folder / (std::string(def->name) + ".png");
        if (!WritePng(*image, file)) {
            std::fprintf(stderr, "%s: could not be written\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
