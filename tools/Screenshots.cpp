// vanishio-screenshots [--dpi N] [FOLDER]
//
// Writes each of the ten screens, as the screen manager first shows it, to
// FOLDER/<name>.png (default docs/screens, or vanishio-screens-<N>dpi at
// another density than 96). Every screen is loaded on its own on the
// off-screen desktop with no handlers bound, so nothing moves on.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/picture/PngWriter.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"
#include "tools/DpiArgument.h"

using namespace vanishio;

int main(int argc, char** argv) {
    int dpi = kStandardDpi;
    std::optional<std::filesystem::path> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--dpi" && i + 1 < argc) {
            const std::optional<int> parsed = ParseDpi(argv[++i]);
            if (!parsed) {
                std::cerr << "vanishio-screenshots: " << DpiArgumentRange() << '\n';
                return 2;
            }
            dpi = *parsed;
        } else if (!given && !arg.starts_with("-")) {
            given = arg;
        } else {
            std::cerr << "usage: vanishio-screenshots [--dpi N] [FOLDER]\n";
            return 2;
        }
    }
    const std::filesystem::path folder =
        given.value_or(dpi == kStandardDpi ? "docs/screens" : "vanishio-screens-" + std::to_string(dpi) + "dpi");
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (const ScreenDef* def : screens::kScreenTable) {
        OffscreenDesktop desktop;
        desktop.SetDpi(dpi);
        desktop.SetHorizon(OffscreenDesktop::kStart);
        ScreenManager manager(desktop, screens::kScreenTable, nullptr);
        manager.Start(def->name);
        const std::optional<WindowId> window = manager.WindowOf(def->name);
        const OffscreenDesktop::Window* shown = window ? desktop.Find(*window) : nullptr;
        if (!shown) {
            std::fprintf(stderr, "%s: could not be loaded: %s\n", std::string(def->name).c_str(),
                         manager.FailureMessage().value_or("").c_str());
            ++failures;
            continue;
        }
        const std::filesystem::path file = folder / (std::string(def->name) + ".png");
        if (const Expected<void> written = WritePng(shown->image, file.string()); !written) {
            std::fprintf(stderr, "%s\n", written.error().message.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
