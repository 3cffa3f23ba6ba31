#pragma once
// What the desktop tells assistive technology of its windows and asks of it,
// behind one interface: the bus part (BusAccessibility.h, with sd-bus and
// the libraries under it) is opened only once the splash is on the display,
// from the program's private module (Accessibility.h).

#include <poll.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/Desktop.h"
#include "platform/Geometry.h"

namespace vanishio::atspi {

// What the bus part asks of the display.
struct AccessibilityHooks {
    // Where a window's client area is on the screen, when it can be told.
    std::function<std::optional<Point>(WindowId)> origin;
    // The root window's AT_SPI_BUS, read only when it is needed.
    std::function<std::string()> rootBusAddress;
};

class AccessibilityBridge {
public:
    virtual ~AccessibilityBridge() = default;

    // The desktop's windows, from their making to their end.
    virtual void Added(WindowId window, const WindowDescription& description, int width, int height) = 0;
    virtual void Shown(WindowId window) = 0;
    virtual void Activated(WindowId window, bool active) = 0;
    virtual void Removed(WindowId window) = 0;
    // A window whose button an assistive tool pressed.
    virtual std::optional<WindowId> TakePress() = 0;

    // For the desktop's poll: the descriptors and what to wait for on them
    // (at most kMostFds, written into `room`, their number returned), the
    // time by which Process is due at the latest, and the work, which is due
    // only when one of them is ready or that time has come.
    static constexpr std::size_t kMostFds = 2;
    virtual std::size_t FillFds(std::span<pollfd, kMostFds> room) const = 0;
    virtual std::optional<TimePoint> Due() const = 0;
    virtual void Process() = 0;
};

// The one entry of the module: the bus part, started.
inline constexpr char kAccessibilityModuleEntry[] = "vanishio_open_accessibility";
using AccessibilityModuleEntry = std::unique_ptr<AccessibilityBridge>(AccessibilityHooks hooks);

}  // namespace vanishio::atspi
