// A frame announced in _NET_FRAME_EXTENTS is taken only where it could be
// one: any client may write the property, in any type, format and length,
// with any numbers. The window is the test's own and override-redirect, so
// it stands wherever the placement puts it, whatever the window manager;
// the placement reads the property as it does when a window manager
// announces a frame.

// Before Xlib, whose None would clash with GoogleTest's.
#include <gtest/gtest.h>

#include "platform/x11/Placement.h"
#include "platform/x11/WindowHints.h"
#include "tests/support/DisplayConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace vanishio::testing {
namespace {

// The property as another client writes it.
struct Written {
    Atom type;
    int format;
    std::vector<long> items;
};

void Write(Display* d, ::Window window, Atom property, const Written& written) {
    const std::vector<short> shorts(written.items.begin(), written.items.end());
    const std::vector<char> chars(written.items.begin(), written.items.end());
    const void* data = written.format == 32   ? static_cast<const void*>(written.items.data())
                       : written.format == 16 ? static_cast<const void*>(shorts.data())
                                              : static_cast<const void*>(chars.data());
    XChangeProperty(d, window, property, written.type, written.format, PropModeReplace,
                    static_cast<const unsigned char*>(data), static_cast<int>(written.items.size()));
}

TEST(AnnouncedFrameTest, OnlyAFrameThatCouldBeOneIsTakenForTheCentring) {
    const DisplayConnection display(XOpenDisplay(nullptr));
    if (!display) GTEST_SKIP() << "no X display (run under scripts/with-display.sh)";
    Display* d = display.get();
    const ::Window root = DefaultRootWindow(d);
    const Atom frameExtents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    x11::ErrorTrapState trap;
    auto placement = [&] { return x11::Placement(d, root, DefaultScreen(d), trap, {.frameExtents = frameExtents}); };
    WindowSpec spec;
    spec.width = 200;
    spec.height = 100;
    spec.frame = Frame::TitleBar;
    const Rect monitor = placement().Place(spec, true).monitor;
    const long width = monitor.width, height = monitor.height;

    const struct {
        const char* what;
        Written written;
        std::optional<FrameExtents> taken;
    } cases[] = {
        {"a frame", {XA_CARDINAL, 32, {4, 6, 30, 10}}, FrameExtents{4, 6, 30, 10}},
        {"as wide and as tall as the monitor",
         {XA_CARDINAL, 32, {width / 2, width - width / 2, height / 2, height - height / 2}},
         FrameExtents{static_cast<int>(width / 2), static_cast<int>(width - width / 2), static_cast<int>(height / 2),
                      static_cast<int>(height - height / 2)}},
        {"wider than the monitor", {XA_CARDINAL, 32, {width, 1, 30, 10}}, std::nullopt},
        {"taller than the monitor", {XA_CARDINAL, 32, {4, 6, height - 9, 10}}, std::nullopt},
        {"negative", {XA_CARDINAL, 32, {-600, 6, 30, 10}}, std::nullopt},
        {"2^31 and more, negative as an int", {XA_CARDINAL, 32, {4, 6, 0xFFFFF000L, 10}}, std::nullopt},
        {"sides whose int sum overflows", {XA_CARDINAL, 32, {0x7FFFFFFF, 0x7FFFFFFF, 30, 10}}, std::nullopt},
        {"three items", {XA_CARDINAL, 32, {4, 6, 30}}, std::nullopt},
        {"five items", {XA_CARDINAL, 32, {4, 6, 30, 10, 0}}, std::nullopt},
        {"no items", {XA_CARDINAL, 32, {}}, std::nullopt},
        {"16-bit items", {XA_CARDINAL, 16, {4, 6, 30, 10}}, std::nullopt},
        {"8-bit items", {XA_CARDINAL, 8, {4, 6, 30, 10}}, std::nullopt},
        {"INTEGERs", {XA_INTEGER, 32, {4, 6, 30, 10}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x11::Placement placed = placement();
        const x11::Placement::Spot spot = placed.Place(spec, true);
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        const ::Window window = XCreateWindow(d, root, spot.at.x, spot.at.y, 200, 100, 0, CopyFromParent, InputOutput,
                                              CopyFromParent, CWOverrideRedirect, &attrs);
        placed.Follow(window, spec, spot);
        Write(d, window, frameExtents, c.written);
        placed.FrameAnnounced(window);
        ::Window unused = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        ASSERT_TRUE(XGetGeometry(d, window, &unused, &x, &y, &w, &h, &border, &depth));
        EXPECT_EQ(placed.Known(Frame::TitleBar), c.taken);
        // Centred for the frame taken, else where it was, centred for none.
        EXPECT_EQ((Point{x, y}), x11::CentredOrigin(monitor, 200, 100, c.taken.value_or(FrameExtents{})));
        XDestroyWindow(d, window);
    }
}

}  // namespace
}  // namespace vanishio::testing
