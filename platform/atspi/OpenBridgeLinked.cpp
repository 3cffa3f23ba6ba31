// The bus part linked into the program, for the static build.

#include "platform/atspi/BusAccessibility.h"
#include "platform/atspi/OpenBridge.h"

namespace vanishio::atspi {

void ModuleCloser::operator()(void*) const {}

OpenedBridge OpenBridge(AccessibilityHooks hooks) {
    auto bridge = std::make_unique<BusAccessibility>(std::move(hooks));
    bridge->Start();
    return {nullptr, std::move(bridge)};
}

}  // namespace vanishio::atspi
