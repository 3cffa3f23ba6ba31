#include "platform/x11/Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <span>

namespace vanishio::x11 {

namespace {

struct MonitorsFree {
    void operator()(XRRMonitorInfo* monitors) const { XRRFreeMonitors(monitors); }
};

}  // namespace

MonitorLookup::MonitorLookup(Display* display, unsigned long root, int screen)
    : display_(display), root_(root), screen_(screen) {
    int event = 0, error = 0, major = 0, minor = 0;
    hasMonitorList_ = XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
                      (major > 1 || (major == 1 && minor >= 5));
}

Rect MonitorLookup::Primary() const {
    if (!display_) return {};
    const Rect whole{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    if (!hasMonitorList_) return whole;
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, MonitorsFree> list(XRRGetMonitors(display_, root_, True, &count));
    if (!list || count <= 0) return whole;
    const std::span<const XRRMonitorInfo> monitors(list.get(), static_cast<std::size_t>(count));
    const XRRMonitorInfo* chosen = &monitors.front();
    for (const XRRMonitorInfo& monitor : monitors)
        if (monitor.primary) {
            chosen = &monitor;
            break;
        }
    // Any client may set up a monitor, anywhere (RRSetMonitor): only its
    // part on the root counts, and one with none there is none.
    const Rect onRoot = Intersect({chosen->x, chosen->y, chosen->width, chosen->height}, whole);
    return onRoot.width > 0 ? onRoot : whole;
}

}  // namespace vanishio::x11
