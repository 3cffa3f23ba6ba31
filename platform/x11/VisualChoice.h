#pragma once
// Which of the screen's visuals the windows are drawn on.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

#include "platform/x11/VisualPixels.h"

namespace vanishio::x11 {

// The default visual when it is TrueColor; otherwise the screen's TrueColor
// visual of depth 24, else its deepest, one with an alpha channel (depth 32)
// last: a compositor would show the desktop through its windows. Throws
// PlatformError when the screen has none.
std::pair<XVisualInfo, PixelFormat> ChooseVisual(Display* display, int screen);

}  // namespace vanishio::x11
