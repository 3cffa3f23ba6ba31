#pragma once
// What a screen's window shows on the in-memory desktop: the last image the
// screen manager presented there, as the desktop keeps it.

#include <optional>
#include <string_view>

#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/ScreenManager.h"

namespace vanishio::testing {

// Nothing where the screen is not loaded.
inline const Bitmap* ShownImage(const OffscreenDesktop& desktop, const ScreenManager& manager,
                                std::string_view screen) {
    const std::optional<WindowId> window = manager.WindowOf(screen);
    const OffscreenDesktop::Window* shown = window ? desktop.Find(*window) : nullptr;
    return shown ? &shown->image : nullptr;
}

}  // namespace vanishio::testing
