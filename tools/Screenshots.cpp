// Writes each of the ten screens, as the screen manager first shows it, to
// <folder>/<name>.png (default docs/screens). Every screen is loaded on its
// own on the off-screen desktop with no handlers bound, so nothing moves on.

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/picture/PngWriter.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"

using namespace vanishio;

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
        if (const Expected<void> written = WritePng(*image, file.string()); !written) {
            std::fprintf(stderr, "%s\n", written.error().message.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
