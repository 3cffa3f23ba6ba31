#include "platform/x11/WindowHints.h"

#include <algorithm>

namespace vanishio::x11 {

// Exactly what the screen has: a window manager that draws a box for every
// function it is allowed (a close box on a caption-only title bar) must not
// be allowed the function. A screen without a close box may then not close
// by the keyboard either, under some window managers; it moves on by its
// timer or its button.
MotifHints MotifHintsFor(const WindowSpec& request) {
    MotifHints hints;
    switch (request.frame) {
    case Frame::Undecorated: break;
    case Frame::TitleBar:
        hints.decorations = MotifHints::kDecorBorder | MotifHints::kDecorTitle;
        hints.functions |= MotifHints::kFuncMove;
        if (request.closeBox) {
            hints.decorations |= MotifHints::kDecorMenu;
            hints.functions |= MotifHints::kFuncClose;
            if (request.minimiseBox) {
                hints.decorations |= MotifHints::kDecorMinimise;
                hints.functions |= MotifHints::kFuncMinimise;
            }
            if (request.maximiseBox) {
                hints.decorations |= MotifHints::kDecorMaximise;
                hints.functions |= MotifHints::kFuncMaximise;
            }
        }
        break;
    }
    return hints;
}

std::vector<unsigned long> NetWmIcon(std::span<const Bitmap> images) {
    std::vector<unsigned long> data;
    for (const Bitmap& image : images) {
        data.push_back(static_cast<unsigned long>(image.width));
        data.push_back(static_cast<unsigned long>(image.height));
        for (std::uint32_t p : image.pixels) {
            const std::uint32_t a = p >> 24;
            auto straight = [a](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            const std::uint32_t r = straight((p >> 16) & 0xFF), g = straight((p >> 8) & 0xFF), b = straight(p & 0xFF);
            data.push_back((a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return data;
}

Point CentredOrigin(Rect monitor, int clientWidth, int clientHeight, FrameExtents frame) {
    const int outerWidth = clientWidth + frame.left + frame.right;
    const int outerHeight = clientHeight + frame.top + frame.bottom;
    return {monitor.x + std::max(0, (monitor.width - outerWidth) / 2),
            monitor.y + std::max(0, (monitor.height - outerHeight) / 2)};
}

}  // namespace vanishio::x11
