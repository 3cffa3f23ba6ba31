// Writes each of the ten screens, as the screen manager first shows it, to
// <folder>/<name>.png (default docs/screens). Every screen is loaded on its
// own on the off-screen desktop with no handlers bound, so nothing moves on.
//
// A screen whose pictures cannot be decoded cannot be loaded; it is then
// rendered straight from its table with its pictures left out, and said so,
// so that its texts can still be looked at.

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/Drawing.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"

namespace {

using namespace vanishio;

Bitmap WithoutPictures(const ScreenDef& def, const OffscreenDesktop& desktop) {
    const int dpi = desktop.Dpi();
    Renderer renderer;
    std::vector<PlacedControl> controls;
    for (const ControlDef& c : def.controls) {
        if (c.kind == ControlKind::Timer) continue;
        Rect box{TwipsToPixels(c.Left, dpi), TwipsToPixels(c.Top, dpi), TwipsToPixels(c.Width, dpi),
                 TwipsToPixels(c.Height, dpi)};
        if (c.kind == ControlKind::Label && c.AutoSize) std::tie(box.width, box.height) = renderer.FitLabel(c, dpi);
        controls.push_back({&c, box, nullptr});
    }
    const bool hasButton = std::any_of(def.controls.begin(), def.controls.end(),
                                       [](const ControlDef& c) { return c.kind == ControlKind::CommandButton; });
    return renderer.Render({def, TwipsToPixels(def.ClientWidth, dpi), TwipsToPixels(def.ClientHeight, dpi), controls,
                            desktop.Colours(), dpi, ButtonLook{.focused = hasButton}});
}

bool WritePng(const Bitmap& image, const std::filesystem::path& file) {
    std::vector<std::uint32_t> pixels = image.pixels;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32,
                                            image.width, image.height, image.width * 4);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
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
        Bitmap image;
        if (const Bitmap* shown = manager.RenderedImage(def->name)) {
            image = *shown;
        } else {
            std::fprintf(stderr, "%s: not loadable (%s); drawn without its pictures\n", std::string(def->name).c_str(),
                         desktop.Messages().empty() ? "?" : desktop.Messages().back().c_str());
            image = WithoutPictures(*def, desktop);
        }
        const std::filesystem::path file = folder / (std::string(def->name) + ".png");
        if (!WritePng(image, file)) {
            std::fprintf(stderr, "%s: could not be written\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
