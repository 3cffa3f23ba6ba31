// Apart from the tests because Xlib's macros (None, KeyPress, ...) clash with
// the names of Desktop.h.
#include <X11/Xlib.h>

#include <string>

namespace vanishio::testing {

// Whether some client holds the root window's SubstructureRedirect: a window
// manager, whether it speaks EWMH or not.
bool WindowManagerHolds(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, DefaultRootWindow(d), &attributes);
    XCloseDisplay(d);
    return attributes.all_event_masks & SubstructureRedirectMask;
}

}  // namespace vanishio::testing
