#include "platform/x11/Monitors.h"

#include <X11/Xlib.h>

#include <utility>

#include "platform/x11/XcbCalls.h"

namespace vanishio::x11 {

namespace {

// Whether the root has been reconfigured since the desktop asked: the X
// server tells so (a ConfigureNotify of the root) when a monitor is set up,
// removed or changes the screen's size. The events stay queued.
bool RootReconfigured(Display* display, unsigned long root) {
    struct Search {
        unsigned long root;
        bool found = false;
    } search{root};
    auto look = [](Display*, XEvent* e, XPointer arg) -> Bool {
        auto* s = reinterpret_cast<Search*>(arg);
        if (e->type == ConfigureNotify && e->xconfigure.window == s->root) s->found = true;
        return False;
    };
    XEvent unused;
    XCheckIfEvent(display, &unused, look, reinterpret_cast<XPointer>(&search));
    return search.found;
}

}  // namespace

Rect ChooseMonitor(const std::vector<Monitor>& monitors, Rect whole) {
    if (monitors.empty()) return whole;
    const Monitor* chosen = &monitors.front();
    for (const Monitor& monitor : monitors)
        if (monitor.primary) {
            chosen = &monitor;
            break;
        }
    // Any client may set up a monitor, anywhere (RRSetMonitor): only its
    // part on the root counts, and one with none there is none.
    const Rect onRoot = Intersect(chosen->area, whole);
    return onRoot.width > 0 ? onRoot : whole;
}

MonitorLookup::MonitorLookup(Display* display, unsigned long root, int screen)
    : xcb_(std::make_shared<const XcbCalls>()), display_(display), screen_(screen), root_(root) {}

MonitorLookup::MonitorLookup(std::shared_ptr<const XcbCalls> xcb, Randr randr, Display* display, unsigned long root,
                             int screen, bool listed, std::optional<std::vector<Monitor>> first)
    : xcb_(std::move(xcb)), randr_(randr), display_(display), screen_(screen), root_(root), listed_(listed),
      first_(std::move(first)) {}

Rect MonitorLookup::Primary() {
    if (!display_) return {};
    const Rect whole{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    if (!xcb_->XGetXCBConnection) return whole;
    xcb_connection_t* c = xcb_->XGetXCBConnection(display_);
    if (!listed_)
        listed_ = randr_.Present(c) && ListsMonitors(TakeVersion(c, randr_.AskVersion(c, kMonitorsListedFrom)).get());
    if (!*listed_) return whole;
    if (first_ && !RootReconfigured(display_, root_)) return ChooseMonitor(*std::exchange(first_, std::nullopt), whole);
    first_.reset();
    const auto reply = TakeMonitors(c, randr_.AskMonitors(c, static_cast<xcb_window_t>(root_)));
    return reply ? ChooseMonitor(MonitorsOf(*reply), whole) : whole;
}

}  // namespace vanishio::x11
