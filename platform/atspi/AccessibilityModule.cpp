// The program's private accessibility module: the bus part, with sd-bus and
// the libraries under it, loaded only once the splash is on the display.

#include "platform/atspi/BusAccessibility.h"

extern "C" [[gnu::visibility("default")]] std::unique_ptr<vanishio::atspi::AccessibilityBridge>
vanishio_open_accessibility(vanishio::atspi::AccessibilityHooks hooks) {
    auto bridge = std::make_unique<vanishio::atspi::BusAccessibility>(std::move(hooks));
    bridge->Start();
    return bridge;
}

static_assert(std::is_same_v<decltype(vanishio_open_accessibility), vanishio::atspi::AccessibilityModuleEntry>);
