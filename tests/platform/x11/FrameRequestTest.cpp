// Learning the window manager's frames ahead: the probe windows sent to ask
// go whether or not the window manager answers (fluxbox, which lists
// _NET_REQUEST_FRAME_EXTENTS as supported, never answers for an unmapped
// window), and a window of a kind not learnt yet is still centred with the
// frame it gets.

#include "X11Fixture.h"

namespace vanishio::testing {
namespace {

TEST_F(FrameTest, FrameProbesGoAnsweredOrNot) {
    if (!managed) GTEST_SKIP() << "needs a window manager";
    ASSERT_TRUE(observer->UnmappedTopLevelsWith("_MOTIF_WM_HINTS").empty()) << "windows left by another program";
    // Nothing is put around a frameless window: nothing to ask about it.
    const Frame kinds[] = {Frame::TitleBar, Frame::Undecorated};
    desktop->PrepareFrames(kinds);
    // The server may read the observer's question before the desktop's
    // requests; the desktop, not read meanwhile, destroys no probe.
    EXPECT_TRUE(Eventually([&] { return observer->UnmappedTopLevelsWith("_MOTIF_WM_HINTS").size() == 1u; }, nullptr))
        << "one probe for the framed kind, not " << observer->UnmappedTopLevelsWith("_MOTIF_WM_HINTS").size();
    // Given up after a while where nobody answers: the bound only catches a hang.
    EXPECT_TRUE(PumpUntil([&] { return observer->UnmappedTopLevelsWith("_MOTIF_WM_HINTS").empty(); }, 20000ms));
}

TEST_F(FrameTest, AWindowOfAKindNotLearntYetIsCentredWithTheFrameItGets) {
    const Frame kinds[] = {Frame::TitleBar};
    desktop->PrepareFrames(kinds);  // shown at once, before any answer could come
    const WindowId id = Open(Request("                         Directions", 345, 190, Frame::TitleBar, true));
    EXPECT_TRUE(Centred(Xid(id), 2));
}

// Under a window manager that neither answers the request nor announces the
// frame, and places a window only where it was created (weston's Xwayland),
// the frame is learnt from the first window of a kind: every later one is
// created centred, and a click reaches it at its client coordinates.
TEST_F(LearntFrameTest, ALaterWindowOfAKindIsCentredAndTakesAClick) {
    const WindowSpec first = Request("                         Directions", 345, 190, Frame::TitleBar, true);
    const WindowId learnt = Show(first);
    // Some window managers say nothing of the frame until they have moved
    // the window where it stands (weston's maps it at the corner first).
    ASSERT_TRUE(
        PumpUntil([&] { return observer->Viewable(Xid(learnt)) && (!managed || desktop->KnownFrame(first.frame)); }));
    desktop->DestroyWindow(learnt);

    const WindowId id = Open(Request("                                     Draw Six", 353, 143, Frame::TitleBar));
    EXPECT_TRUE(Centred(Xid(id), 2)) << Describe(Xid(id));
    const Rect g = observer->ClientGeometry(Xid(id));
    events.clear();
    observer->ClickAt(g.x + 40, g.y + 30);
    const auto press = Next(InputKind::PointerPress);
    const auto release = Next(InputKind::PointerRelease);
    ASSERT_TRUE(press && release);
    EXPECT_EQ(press->window, id);
    EXPECT_EQ(press->x, 40);
    EXPECT_EQ(press->y, 30);
}

}  // namespace
}  // namespace vanishio::testing
