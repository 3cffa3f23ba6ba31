#pragma once
// What the X11 backend tells the window manager and the X server, worked out
// without a display so it can be tested on its own: the Motif frame hints for
// each kind of frame, the _NET_WM_ICON data and where a centred window goes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "platform/FrameExtents.h"
#include "platform/Geometry.h"

namespace vanishio::x11 {

// _MOTIF_WM_HINTS: five 32-bit fields.
struct MotifHints {
    static constexpr unsigned long kFunctions = 1, kDecorations = 2;
    static constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimise = 8, kFuncMaximise = 16,
                                   kFuncClose = 32;
    static constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimise = 32,
                                   kDecorMaximise = 64;

    unsigned long flags = kFunctions | kDecorations;
    unsigned long functions = 0;
    unsigned long decorations = 0;
    long inputMode = 0;
    unsigned long status = 0;
    bool operator==(const MotifHints&) const = default;
};

MotifHints MotifHintsFor(const WindowSpec& request);

// _NET_WM_ICON: for each image its width, height and then its pixels as
// straight (not premultiplied) ARGB, one per element.
std::vector<unsigned long> NetWmIcon(std::span<const Bitmap> images);

// The outer top-left corner that centres a client area of the given size,
// with `frame` around it, on `monitor`. A window larger than the monitor
// keeps its top-left corner, and so its title bar, on it.
Point CentredOrigin(Rect monitor, int clientWidth, int clientHeight, FrameExtents frame);

}  // namespace vanishio::x11
