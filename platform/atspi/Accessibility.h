#pragma once
// Assistive technology as the desktop sees it. The windows are told to it
// from the first; the bus part (Bridge.h) is opened at Start, once the
// splash is on the display, and only where assistive technology may be
// there to hear: not under NO_AT_BRIDGE=1, as for GTK programs, nor where
// no bus is named at all. The windows made before are told to it then.
// The bus part comes from the program's private module (OpenBridge.h), so
// that sd-bus and the libraries under it are not loaded before the splash.

#include <map>
#include <memory>

#include "platform/atspi/Bridge.h"
#include "platform/atspi/OpenBridge.h"

namespace vanishio::atspi {

class Accessibility {
public:
    explicit Accessibility(AccessibilityHooks hooks) : hooks_(std::move(hooks)) {}

    void Start();

    void Added(WindowId window, const WindowDescription& description, int width, int height);
    void Shown(WindowId window);
    void Activated(WindowId window, bool active);
    void Removed(WindowId window);
    std::optional<WindowId> TakePress() { return opened_.bridge ? opened_.bridge->TakePress() : std::nullopt; }

    std::size_t FillFds(std::span<pollfd, AccessibilityBridge::kMostFds> room) const {
        return opened_.bridge ? opened_.bridge->FillFds(room) : 0;
    }
    std::optional<TimePoint> Due() const { return opened_.bridge ? opened_.bridge->Due() : std::nullopt; }
    void Process() {
        if (opened_.bridge) opened_.bridge->Process();
    }

private:
    struct Window {
        WindowDescription description;
        int width = 0, height = 0;
        bool shown = false, active = false;
    };

    AccessibilityHooks hooks_;
    bool started_ = false;
    std::map<WindowId, Window> beforeStart_;
    OpenedBridge opened_;
};

}  // namespace vanishio::atspi
