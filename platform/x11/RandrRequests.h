#pragma once
// RandR's two requests the desktop makes, its version and its monitors,
// sent on XCB's own request path rather than through libxcb-randr: that
// library would be one more to open on the main thread's way to the first
// window, for two requests of twelve bytes. The layouts are the protocol's,
// as <xcb/randr.h> declares them; only its types are used.

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <vector>

#include "platform/Geometry.h"
#include "platform/x11/XcbReply.h"

namespace vanishio::x11 {

struct Monitor {
    Rect area;
    bool primary = false;
    constexpr bool operator==(const Monitor&) const = default;
};

// RandR lists monitors from this version on; the version asked for.
struct RandrVersion {
    unsigned major, minor;
};
constexpr RandrVersion kMonitorsListedFrom{1, 5};
// Whether the server's answer to the version asked for lists monitors.
[[nodiscard]] bool ListsMonitors(const xcb_randr_query_version_reply_t* version);

// RandR on an XCB connection. XCB keeps in the extension the number by which
// it caches the server's answer to whether the extension is there, so a copy
// finds the answer its original asked for.
class Randr {
public:
    // Asks whether the server has RandR, together with the next requests.
    void Prefetch(xcb_connection_t* c);
    // Whether it has: the answer to Prefetch, waited for, or asked now.
    [[nodiscard]] bool Present(xcb_connection_t* c);

    // The sequence numbers of the requests, where Present.
    [[nodiscard]] unsigned AskVersion(xcb_connection_t* c, RandrVersion wanted);
    [[nodiscard]] unsigned AskMonitors(xcb_connection_t* c, xcb_window_t root);

private:
    xcb_extension_t extension_{"RANDR", 0};
};

// The replies; none for a request refused.
[[nodiscard]] OwnedReply<xcb_randr_query_version_reply_t> TakeVersion(xcb_connection_t* c, unsigned sequence);
[[nodiscard]] OwnedReply<xcb_randr_get_monitors_reply_t> TakeMonitors(xcb_connection_t* c, unsigned sequence);

// The monitors `reply` lists, as far as its length holds them: the server
// sends its monitors one after the other, each followed by its outputs.
[[nodiscard]] std::vector<Monitor> MonitorsOf(const xcb_randr_get_monitors_reply_t& reply);

}  // namespace vanishio::x11
