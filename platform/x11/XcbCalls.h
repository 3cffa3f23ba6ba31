#pragma once
// Xlib's own XCB connection (libX11-xcb) and RandR's requests (libxcb-randr),
// from libraries opened at run time rather than linked: a linked library is
// loaded before main, on the way to the first window, and these two are
// needed only once the display is open, by which time the first screen's
// decode ahead is under way beside it. XCB itself comes with Xlib. A call
// not found is, for RandR, an extension not had.

#include <X11/Xlib-xcb.h>
#include <xcb/randr.h>

#include "platform/SharedLibrary.h"

namespace vanishio::x11 {

// A call of `library`, typed as the header declares it (named only in
// decltype, so that nothing links to the library), under the call's name.
#define VANISHIO_XCB_CALL(library, name) decltype(&::name) name = library.Find<decltype(::name)>(#name)

struct XcbCalls {
    SharedLibrary xlibXcb{"libX11-xcb.so.1"}, randr{"libxcb-randr.so.0"};
    VANISHIO_XCB_CALL(xlibXcb, XGetXCBConnection);
    xcb_extension_t* randrId = randr.Find<xcb_extension_t>("xcb_randr_id");
    VANISHIO_XCB_CALL(randr, xcb_randr_query_version);
    VANISHIO_XCB_CALL(randr, xcb_randr_query_version_reply);
    VANISHIO_XCB_CALL(randr, xcb_randr_get_monitors);
    VANISHIO_XCB_CALL(randr, xcb_randr_get_monitors_reply);
    VANISHIO_XCB_CALL(randr, xcb_randr_get_monitors_monitors_iterator);
    VANISHIO_XCB_CALL(randr, xcb_randr_monitor_info_next);

    bool Randr() const {
        return randrId && xcb_randr_query_version && xcb_randr_query_version_reply && xcb_randr_get_monitors &&
               xcb_randr_get_monitors_reply && xcb_randr_get_monitors_monitors_iterator && xcb_randr_monitor_info_next;
    }
};

#undef VANISHIO_XCB_CALL

}  // namespace vanishio::x11
