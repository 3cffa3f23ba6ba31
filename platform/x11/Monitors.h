#pragma once
// The monitor a window is placed on, as the user sees the desktop: RandR's
// primary monitor, else its first, else (no RandR 1.5, or no monitor
// reported) the whole root window; of a monitor, only its part on the root.
// Looked up for each window (one round trip), so a monitor set up or changed
// while the program runs counts; the first window takes the answer asked
// for with the desktop's first requests (StartupQueries.h), unless the root
// has been reconfigured since (the desktop listens to the root's structure
// events from before it asks).

#include <memory>
#include <optional>
#include <vector>

#include "platform/Geometry.h"
#include "platform/x11/RandrRequests.h"

struct _XDisplay;

namespace vanishio::x11 {

struct XcbCalls;

// The monitor to place on among `monitors`, on a root of `whole`.
Rect ChooseMonitor(const std::vector<Monitor>& monitors, Rect whole);

class MonitorLookup {
public:
    MonitorLookup() = default;
    // Asks RandR's version with the first lookup.
    MonitorLookup(_XDisplay* display, unsigned long root, int screen);
    // `listed`: whether RandR lists monitors (1.5); `first`: its list as
    // asked at the start, for the first window; `xcb` and `randr`: what it
    // was asked through.
    MonitorLookup(std::shared_ptr<const XcbCalls> xcb, Randr randr, _XDisplay* display, unsigned long root, int screen,
                  bool listed, std::optional<std::vector<Monitor>> first);
    Rect Primary();

private:
    std::shared_ptr<const XcbCalls> xcb_;
    Randr randr_;
    _XDisplay* display_ = nullptr;
    int screen_ = 0;
    unsigned long root_ = 0;
    std::optional<bool> listed_;
    std::optional<std::vector<Monitor>> first_;
};

}  // namespace vanishio::x11
