#pragma once
// Xlib's own XCB connection (libX11-xcb), from the library opened at run
// time rather than linked: a linked library is loaded before main, on the
// way to the first window, and this one is needed only once the display is
// open, by which time the first screen's decode ahead is under way beside
// it. XCB itself comes with Xlib.

#include <X11/Xlib-xcb.h>

#include "platform/SharedLibrary.h"

namespace vanishio::x11 {

// A call of `library`, typed as the header declares it (named only in
// decltype, so that nothing links to the library), under the call's name.
#define VANISHIO_XCB_CALL(library, name) decltype(&::name) name = library.Find<decltype(::name)>(#name)

struct XcbCalls {
    SharedLibrary xlibXcb{"libX11-xcb.so.1"};
    VANISHIO_XCB_CALL(xlibXcb, XGetXCBConnection);
};

#undef VANISHIO_XCB_CALL

}  // namespace vanishio::x11
