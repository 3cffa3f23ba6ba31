#pragma once
// A connection of the test support's own to an X display, closed when it goes.

#include <X11/Xlib.h>

#include <memory>

namespace vanishio::testing {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

}  // namespace vanishio::testing
