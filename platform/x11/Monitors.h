#pragma once
// The monitor a window is placed on, as the user sees the desktop: RandR's
// primary monitor, else its first, else (no RandR 1.5, or no monitor
// reported) the whole root window; of a monitor, only its part on the root.
// Looked up for each window (one round trip), so a monitor set up or changed
// while the program runs counts.

#include "platform/Geometry.h"

struct _XDisplay;

namespace vanishio::x11 {

class MonitorLookup {
public:
    MonitorLookup() = default;
    MonitorLookup(_XDisplay* display, unsigned long root, int screen);
    Rect Primary() const;

private:
    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    int screen_ = 0;
    bool hasMonitorList_ = false;
};

}  // namespace vanishio::x11
