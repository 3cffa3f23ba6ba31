#pragma once
// What a window manager puts around a client area, in pixels on each side:
// read from _NET_FRAME_EXTENTS on X11, the standard frame off-screen.

namespace vanishio {

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

}  // namespace vanishio
