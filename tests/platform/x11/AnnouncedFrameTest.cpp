// What the placement takes for a window's frame. A frame announced in
// _NET_FRAME_EXTENTS is taken only where it could be one: any client may
// write the property, in any type, format and length, with any numbers. A
// frame window's geometry is taken only once it is on the display, and a
// frame announced by then outranks it. The windows are the test's own and
// override-redirect, so they stand wherever the placement and the test put
// them, whatever the window manager; the placement reads them as it does
// when a window manager frames a window.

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

class AnnouncedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display) GTEST_SKIP() << "no X display (run under scripts/with-display.sh)";
        request.width = 200;
        request.height = 100;
        request.frame = Frame::TitleBar;
        monitor = Placement().Place(request, true).monitor;
    }

    x11::Placement Placement() {
        return x11::Placement(d, root, DefaultScreen(d), trap, {.frameExtents = frameExtents});
    }
    // A placement of its own, and a client window it placed and follows.
    struct Followed {
        x11::Placement placement;
        ::Window client;
        Point at;
    };
    Followed Follow() {
        Followed followed{Placement(), 0, {}};
        const x11::Placement::Spot spot = followed.placement.Place(request, true);
        followed.client = Window(root, spot.at, request.width, request.height);
        followed.at = spot.at;
        followed.placement.Follow(followed.client, request, spot);
        return followed;
    }
    // An override-redirect window, unmapped.
    ::Window Window(::Window parent, Point at, int width, int height, unsigned border = 0) {
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        return XCreateWindow(d, parent, at.x, at.y, static_cast<unsigned>(width), static_cast<unsigned>(height), border,
                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
    }
    // Where a window stands in its parent.
    Point Corner(::Window window) {
        ::Window unused = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        EXPECT_TRUE(XGetGeometry(d, window, &unused, &x, &y, &w, &h, &border, &depth));
        return {x, y};
    }

    const DisplayConnection display{XOpenDisplay(nullptr)};
    Display* d = display.get();
    ::Window root = d ? DefaultRootWindow(d) : 0;
    Atom frameExtents = d ? XInternAtom(d, "_NET_FRAME_EXTENTS", False) : 0;
    x11::ErrorTrapState trap;
    WindowSpec request;
    Rect monitor;
};

TEST_F(AnnouncedFrameTest, OnlyAFrameThatCouldBeOneIsTakenForTheCentring) {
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
        auto [placed, window, at] = Follow();
        Write(d, window, frameExtents, c.written);
        placed.FrameAnnounced(window);
        EXPECT_EQ(placed.Known(Frame::TitleBar), c.taken);
        // Centred for the frame taken, else where it was, centred for none.
        EXPECT_EQ(Corner(window), x11::CentredOrigin(monitor, 200, 100, c.taken.value_or(FrameExtents{})));
        XDestroyWindow(d, window);
    }
}

// A window manager that frames the window in steps: a frame window sized
// for a title bar and a handle, which it may shrink, announce and map
// later. The client sits in it below the title bar. A frame window may have
// a border of its own (twm's), outside its size.
TEST_F(AnnouncedFrameTest, AFrameWindowTellsItsFrameOnlyOnceItIsOnTheDisplay) {
    const FrameExtents built{0, 0, 18, 4};
    // Mapped before the reparenting is handled: no MapNotify of it comes.
    enum class Mapped { Not, AfterReparenting, BeforeReparenting };
    const struct {
        const char* what;
        Mapped mapped;
        std::optional<FrameExtents> announced;  // written, its PropertyNotify not handled yet
        std::optional<FrameExtents> taken;
        unsigned border = 0;  // the frame window's
    } cases[] = {
        {"not mapped yet", Mapped::Not, std::nullopt, std::nullopt},
        {"not mapped yet, its frame announced", Mapped::Not, FrameExtents{0, 0, 0, 0}, std::nullopt},
        {"mapped, no frame announced", Mapped::AfterReparenting, std::nullopt, built},
        {"mapped, another frame announced", Mapped::AfterReparenting, FrameExtents{0, 0, 0, 0},
         FrameExtents{0, 0, 0, 0}},
        {"mapped before the reparenting was handled", Mapped::BeforeReparenting, std::nullopt, built},
        {"mapped, a border around the frame window", Mapped::AfterReparenting, std::nullopt,
         FrameExtents{built.left + 2, built.right + 2, built.top + 2, built.bottom + 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [placed, client, at] = Follow();
        const ::Window frame = Window(root, at, request.width + built.left + built.right,
                                      request.height + built.top + built.bottom, c.border);
        const Point inFrame{built.left, built.top};
        XReparentWindow(d, client, frame, inFrame.x, inFrame.y);
        if (c.mapped == Mapped::BeforeReparenting) XMapWindow(d, frame);
        XSync(d, False);
        placed.Reparented(client, frame);
        if (c.mapped == Mapped::AfterReparenting) XMapWindow(d, frame);
        if (c.announced) {
            const FrameExtents& f = *c.announced;
            Write(d, client, frameExtents, {XA_CARDINAL, 32, {f.left, f.right, f.top, f.bottom}});
        }
        XSync(d, False);
        if (c.mapped != Mapped::BeforeReparenting) {
            EXPECT_EQ(placed.FrameWindowChanged(frame), std::optional<unsigned long>(client));
        }
        EXPECT_EQ(placed.Known(Frame::TitleBar), c.taken);
        // Moved only for a frame taken that differs from the none it was
        // centred for.
        const bool moved = c.taken && *c.taken != FrameExtents{};
        EXPECT_EQ(Corner(client),
                  moved ? x11::CentredOrigin(monitor, request.width, request.height, *c.taken) : inFrame);
        XDestroyWindow(d, frame);
        XSync(d, False);
    }
}

}  // namespace
}  // namespace vanishio::testing
