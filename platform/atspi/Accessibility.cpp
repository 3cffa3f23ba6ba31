#include "platform/atspi/Accessibility.h"

#include <cstdlib>
#include <string_view>

namespace vanishio::atspi {

namespace {

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

void Accessibility::Start() {
    if (std::exchange(started_, true)) return;
    std::map<WindowId, Window> windows = std::move(beforeStart_);
    beforeStart_.clear();
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::string_view(off) == "1") return;
    const bool busNamed = Named("DBUS_SESSION_BUS_ADDRESS") || Named("AT_SPI_BUS_ADDRESS") ||
                          (hooks_.rootBusAddress && !hooks_.rootBusAddress().empty());
    if (!busNamed) return;
    opened_ = OpenBridge(hooks_);
    if (!opened_.bridge) return;
    for (const auto& [id, window] : windows) {
        opened_.bridge->Added(id, window.description, window.width, window.height);
        if (window.shown) opened_.bridge->Shown(id);
        if (window.active) opened_.bridge->Activated(id, true);
    }
}

void Accessibility::Added(WindowId window, const WindowDescription& description, int width, int height) {
    if (opened_.bridge) opened_.bridge->Added(window, description, width, height);
    else if (!started_) beforeStart_[window] = {description, width, height};
}

void Accessibility::Shown(WindowId window) {
    if (opened_.bridge) opened_.bridge->Shown(window);
    else if (auto it = beforeStart_.find(window); it != beforeStart_.end()) it->second.shown = true;
}

void Accessibility::Activated(WindowId window, bool active) {
    if (opened_.bridge) opened_.bridge->Activated(window, active);
    else if (auto it = beforeStart_.find(window); it != beforeStart_.end()) it->second.active = active;
}

void Accessibility::Removed(WindowId window) {
    if (opened_.bridge) opened_.bridge->Removed(window);
    else beforeStart_.erase(window);
}

}  // namespace vanishio::atspi
