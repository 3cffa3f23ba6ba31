/*
 * Picks the visual by filtering and ranking the screen's list. Each visual must first yield a
 * pixel format the drawing code can write; the ones that do are compared by rank, and the best is
 * returned together with its format. The entry is copied out, because the list from Xlib is freed
 * on return.
 */
#include "platform/x11/VisualChoice.h"

#include <memory>
#include <optional>
#include <tuple>

#include "platform/Desktop.h"
#include "platform/x11/Properties.h"

namespace vanishio::x11 {

namespace {

// The bits a pixel takes in images of the depth.
int BitsPerPixel(Display* display, int depth) {
    int count = 0;
    std::unique_ptr<XPixmapFormatValues, XFreeDeleter> formats(XListPixmapFormats(display, &count));
    for (int i = 0; formats && i < count; ++i)
        if (formats.get()[i].depth == depth) return formats.get()[i].bits_per_pixel;
    // FormatForVisual refuses 0, so a depth the server lists no format for rules its visual out.
    return 0;
}

std::optional<PixelFormat> FormatOf(Display* display, const XVisualInfo& visual) {
    if (visual.c_class != TrueColor) return std::nullopt;
    return FormatForVisual(visual.red_mask, visual.green_mask, visual.blue_mask, visual.depth,
                           BitsPerPixel(display, visual.depth));
}

}  // namespace

std::pair<XVisualInfo, PixelFormat> ChooseVisual(Display* display, int screen) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    int count = 0;
    std::unique_ptr<XVisualInfo, XFreeDeleter> visuals(XGetVisualInfo(display, VisualScreenMask, &wanted, &count));
    const VisualID standard = XVisualIDFromVisual(DefaultVisual(display, screen));
    // Tuples compare from the left, so depth counts only when the earlier tests tie. With depths
    // 16, 30 and 32 and no usable default, 30 wins: 32 fails the third test.
    auto rank = [&](const XVisualInfo& v) {
        return std::tuple{v.visualid == standard, v.depth == 24, v.depth != 32, v.depth};
    };
    std::optional<std::pair<XVisualInfo, PixelFormat>> best;
    for (int i = 0; visuals && i < count; ++i) {
        const XVisualInfo& v = visuals.get()[i];
        // The strict comparison keeps the first listed of equals.
        if (const auto format = FormatOf(display, v); format && (!best || rank(v) > rank(best->first)))
            best.emplace(v, *format);
    }
    if (!best) throw PlatformError("the X display offers no true-colour visual");
    return *best;
}

}  // namespace vanishio::x11
