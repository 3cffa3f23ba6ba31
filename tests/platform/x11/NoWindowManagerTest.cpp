// Without a window manager the windows still come up at their size, centred
// with no frame, and take the keyboard. These run on a display of their own
// (scripts/with-display.sh --no-wm, registered in CMakeLists.txt) and skip
// where a window manager runs.

#include "X11Fixture.h"

namespace vanishio::testing {
namespace {

class NoWindowManagerTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        if (managed) GTEST_SKIP() << "a window manager runs on this display";
    }
};

TEST_F(NoWindowManagerTest, WindowsAppearAtTheirSizeCentredAndFocused) {
    for (Frame frame : {Frame::Undecorated, Frame::TitleBar}) {
        const WindowId id = Open(Request("unmanaged", 345, 190, frame, true));
        const unsigned long xid = Xid(id);
        const Rect g = observer->ClientGeometry(xid);
        EXPECT_EQ(g.width, 345);
        EXPECT_EQ(g.height, 190);
        EXPECT_EQ(g.x, (observer->ScreenWidth() - 345) / 2);
        EXPECT_EQ(g.y, (observer->ScreenHeight() - 190) / 2);
        EXPECT_TRUE(PumpUntil([&] { return observer->FocusedWindow() == xid; }));
        desktop->DestroyWindow(id);
    }
}

TEST_F(NoWindowManagerTest, ReCentresWhenTheFrameItGetsDiffersFromTheOneAnnounced) {
    // As a window manager that answered the request for the frame wrongly
    // would, once the window is up: the real frame appears afterwards.
    const WindowId id = Open(Request("re-centred", 200, 100, Frame::TitleBar, true));
    const unsigned long xid = Xid(id);
    observer->SetFrameExtents(xid, {4, 6, 30, 10});
    const Point want = x11::CentredOrigin(observer->PrimaryMonitor(), 200, 100, {4, 6, 30, 10});
    EXPECT_TRUE(PumpUntil([&] {
        const Rect g = observer->ClientGeometry(xid);
        return g.x == want.x && g.y == want.y;  // no window manager: the window stands where it is put
    }));
}

TEST_F(NoWindowManagerTest, InputStillArrives) {
    const WindowId id = Open(Request("unmanaged input", 200, 100, Frame::TitleBar));
    ASSERT_TRUE(PumpUntil([&] { return observer->FocusedWindow() == Xid(id); }));
    const Rect g = observer->ClientGeometry(Xid(id));
    observer->ClickAt(g.x + 10, g.y + 20);
    const auto press = Next(InputKind::PointerPress);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->x, 10);
    EXPECT_EQ(press->y, 20);
    observer->TapKey("Return");
    const auto key = Next(InputKind::KeyDown);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, Key::Enter);
}

}  // namespace
}  // namespace vanishio::testing
