// Where windows land on a desktop of several monitors (RandR monitors set up
// on the test's one Xvfb screen with `xrandr --setmonitor`): centred, frame
// included, on the primary monitor, and a window larger than its monitor
// keeps its top-left corner, title bar and all, on it.

#include <cstdlib>

#include "X11Fixture.h"
#include "tests/support/ChildProcess.h"

namespace vanishio::testing {
namespace {

class PlacementTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        if (!Installed("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    }
    void TearDown() override {
        RemoveMonitors();
        X11Test::TearDown();
    }

    void RemoveMonitors() {
        for (const std::string& name : added_) Xrandr("--delmonitor " + name);
        added_.clear();
    }

    // A monitor of its own name at WxH+X+Y; a leading '*' makes it primary.
    void AddMonitor(const std::string& name, int width, int height, int x, int y) {
        const std::string bare = name.starts_with('*') ? name.substr(1) : name;
        ASSERT_TRUE(Xrandr("--setmonitor '" + name + "' " + std::to_string(width) + "/100x" + std::to_string(height) +
                           "/100+" + std::to_string(x) + "+" + std::to_string(y) + " none"))
            << "xrandr cannot set up monitor " << bare;
        added_.push_back(bare);
    }

    // Where the window stands once `placed` holds of it (the desktop may
    // have to read what the window manager said of its frame first), or
    // where it stood when that gave up; either once the window manager has
    // dealt with every move asked for by then, so that a move asked for a
    // frame the window never gets shows.
    Rect Settled(WindowId id, Frame frame, const std::function<bool(const Rect&)>& placed) {
        const unsigned long xid = Xid(id);
        // Some window managers announce no frame for an undecorated window.
        const bool announced = !managed || frame == Frame::Undecorated;
        PumpUntil([&] {
            return observer->Viewable(xid) && (announced || observer->FrameExtents(xid)) && placed(Outer(xid));
        });
        EXPECT_TRUE(WindowManagerCaughtUp()) << "the window manager never dealt with the window's moves";
        return Outer(xid);
    }

private:
    static bool Xrandr(const std::string& arguments) {
        return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::vector<std::string> added_;
};

TEST_F(PlacementTest, CentredOnThePrimaryOfTwoMonitorsFrameIncluded) {
    AddMonitor("vanishio-left", 512, 768, 0, 0);
    AddMonitor("*vanishio-right", 512, 768, 512, 0);
    for (const Frame frame : {Frame::Undecorated, Frame::TitleBar}) {
        SCOPED_TRACE(static_cast<int>(frame));
        const WindowId id = Show(Request("two monitors", 345, 190, frame, true));
        auto centred = [](const Rect& outer) {
            return std::abs(outer.x + outer.width / 2 - (512 + 256)) <= 2 &&
                   std::abs(outer.y + outer.height / 2 - 384) <= 2;
        };
        const Rect outer = Settled(id, frame, centred);
        EXPECT_TRUE(centred(outer)) << "outer box " << outer.width << "x" << outer.height << "+" << outer.x << "+"
                                    << outer.y;
        desktop->DestroyWindow(id);
    }
}

// Any client may set up a monitor anywhere: a window is centred on the part
// of it on the screen, or on the screen where none of it is.
TEST_F(PlacementTest, OnlyTheMonitorsPartOnTheScreenCounts) {
    const int width = observer->ScreenWidth(), height = observer->ScreenHeight();
    const struct {
        const char* name;
        Rect monitor;  // as set up
        Rect centredOn;
    } cases[] = {
        {"vanishio-beyond", {width + 100, 0, 640, 480}, {0, 0, width, height}},
        {"vanishio-astride", {width - 400, -200, 640, 480}, {width - 400, 0, 400, 280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddMonitor(std::string("*") + c.name, c.monitor.width, c.monitor.height, c.monitor.x, c.monitor.y);
        const WindowId id = Show(Request(c.name, 160, 90, Frame::TitleBar, true));
        auto centred = [&](const Rect& outer) {
            return std::abs(outer.x + outer.width / 2 - (c.centredOn.x + c.centredOn.width / 2)) <= 2 &&
                   std::abs(outer.y + outer.height / 2 - (c.centredOn.y + c.centredOn.height / 2)) <= 2;
        };
        const Rect outer = Settled(id, Frame::TitleBar, centred);
        EXPECT_TRUE(centred(outer)) << "outer box " << outer.width << "x" << outer.height << "+" << outer.x << "+"
                                    << outer.y;
        desktop->DestroyWindow(id);
        RemoveMonitors();
    }
}

TEST_F(PlacementTest, AWindowLargerThanItsMonitorKeepsItsTopLeftCornerOnIt) {
    AddMonitor("*vanishio-small", 320, 240, 100, 60);
    const struct {
        const char* title;
        int width, height;
        Frame frame;
    } cases[] = {
        {"taller than the monitor", 213, 300, Frame::Undecorated},
        {"wider than the monitor", 390, 123, Frame::TitleBar},
        {"larger both ways", 400, 260, Frame::TitleBar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const WindowId id = Show(Request(c.title, c.width, c.height, c.frame, true));
        auto placed = [](const Rect& outer) {
            const bool x = outer.width > 320 ? outer.x == 100 : std::abs(outer.x + outer.width / 2 - (100 + 160)) <= 2;
            const bool y = outer.height > 240 ? outer.y == 60 : std::abs(outer.y + outer.height / 2 - (60 + 120)) <= 2;
            return x && y;
        };
        const Rect outer = Settled(id, c.frame, placed);
        EXPECT_TRUE(placed(outer)) << "outer box " << outer.width << "x" << outer.height << "+" << outer.x << "+"
                                   << outer.y;
        desktop->DestroyWindow(id);
    }
}

}  // namespace
}  // namespace vanishio::testing
