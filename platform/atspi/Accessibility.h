#pragma once
// The program on the accessibility bus, for screen readers and every other
// assistive tool: a part of the desktop beside its windows, driven from the
// desktop's own wait (Fds, Due, Process) and never waited for.
//
// Start finds out, without blocking, whether assistive technology is on:
// NO_AT_BRIDGE=1 turns it all off; else the session bus's org.a11y.Status
// (IsEnabled or ScreenReaderEnabled) is followed, on and off, as the
// toolkits follow it, and where there is no session bus an accessibility
// bus named outright counts as on. While on, the program connects to the
// accessibility bus (AT_SPI_BUS_ADDRESS, else the root window's AT_SPI_BUS,
// else org.a11y.Bus.GetAddress), registers with its registry, again if the
// registry restarts, and publishes its windows (AccessibleObjects.h).
// Nothing is started on the program's behalf: no session bus is launched
// and no service activated, and every call is asynchronous, so a missing or
// hung bus leaves the program as it is.

#include <poll.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/atspi/AccessibleObjects.h"
#include "platform/atspi/SdBus.h"

namespace vanishio::atspi {

class Accessibility {
public:
    struct Hooks {
        AccessibleObjects::OriginOf origin;
        // The root window's AT_SPI_BUS, read only when it is needed.
        std::function<std::string()> rootBusAddress;
    };
    explicit Accessibility(Hooks hooks);
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    void Start();

    // The desktop's windows, from their making to their end.
    void Added(WindowId window, const WindowDescription& description, int width, int height) {
        objects_.Add(window, description, width, height);
    }
    void Shown(WindowId window) { objects_.Show(window); }
    void Activated(WindowId window, bool active) { objects_.SetActive(window, active); }
    void Removed(WindowId window) { objects_.Remove(window); }
    // A window whose button an assistive tool pressed.
    std::optional<WindowId> TakePress() { return objects_.TakePress(); }

    // For the desktop's poll: the descriptors and what to wait for on them,
    // the time by which Process is due at the latest, and the work.
    void AddFds(std::vector<pollfd>& fds) const;
    std::optional<TimePoint> Due() const;
    void Process();

    bool Published() const { return objects_.Announcing(); }

private:
    void StatusRead(bool enabled);
    void Connect();
    void ConnectTo(const std::string& address);
    void Register();
    void Disconnect();
    void Settle();

    friend struct Replies;
    Hooks hooks_;
    AccessibleObjects objects_;
    Bus session_;
    Slot statusChanged_, statusCall_, addressCall_;
    bool enabled_ = false;
    bool explicitAddress_ = false;  // named outright rather than asked for
    Bus bus_;                       // the accessibility bus
    Slot connected_, registryOwner_, embedCall_;
    std::string registry_;  // the registry's connection that took the program
    // Connections to drop once their processing is over: one cannot go from
    // inside its own callbacks.
    bool dropSession_ = false, dropBus_ = false;
};

}  // namespace vanishio::atspi
