#pragma once
// The program on the accessibility bus, for screen readers and every other
// assistive tool, driven from the desktop's own wait and never waited for.
//
// Start finds out, without blocking, whether assistive technology is on:
// the session bus's org.a11y.Status (IsEnabled or ScreenReaderEnabled) is
// followed, on and off, as the toolkits follow it, and where there is no
// session bus an accessibility bus named outright counts as on. While on,
// the program connects to the accessibility bus (AT_SPI_BUS_ADDRESS, else
// the root window's AT_SPI_BUS, else org.a11y.Bus.GetAddress), registers
// with its registry, again if the registry restarts, and publishes its
// windows (AccessibleObjects.h); an accessibility bus that starts after the
// program, or again, is found when it comes. Nothing is started on the program's behalf:
// no session bus is launched and no service activated, and every call is
// asynchronous, so a missing or hung bus leaves the program as it is.

#include <string>

#include "platform/atspi/AccessibleObjects.h"
#include "platform/atspi/Bridge.h"
#include "platform/atspi/SdBus.h"

namespace vanishio::atspi {

class BusAccessibility final : public AccessibilityBridge {
public:
    explicit BusAccessibility(AccessibilityHooks hooks);
    ~BusAccessibility() override;
    BusAccessibility(const BusAccessibility&) = delete;
    BusAccessibility& operator=(const BusAccessibility&) = delete;

    void Start();

    void Added(WindowId window, const WindowDescription& description, int width, int height) override {
        objects_.Add(window, description, width, height);
    }
    void Shown(WindowId window) override { objects_.Show(window); }
    void Activated(WindowId window, bool active) override { objects_.SetActive(window, active); }
    void Removed(WindowId window) override { objects_.Remove(window); }
    std::optional<WindowId> TakePress() override { return objects_.TakePress(); }

    std::size_t FillFds(std::span<pollfd, kMostFds> room) const override;
    std::optional<TimePoint> Due() const override;
    void Process() override;

private:
    void AskStatus();
    void StatusRead(bool enabled);
    void Connect();
    void ConnectTo(const std::string& address);
    void Register();
    void Disconnect();
    void Settle();

    friend struct Replies;
    AccessibilityHooks hooks_;
    AccessibleObjects objects_;
    Bus session_;
    Slot statusChanged_, statusOwner_, statusCall_, addressCall_;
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
