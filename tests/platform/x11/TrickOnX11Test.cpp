// The real trick on the real desktop, without sound: the splash comes up
// active, gives way to the directions on its timer, and a real click on Next
// brings up Draw Six, active.

#include "X11Fixture.h"
#include "screens/Trick.h"
#include "tests/support/Silence.h"

namespace vanishio::testing {
namespace {

TEST_F(WindowTest, TrickRunsFromTheSplashThroughNextToDrawSix) {
    Silence sound;
    screens::Trick trick(*desktop, sound);
    ScreenManager& manager = trick.Manager();
    const TimePoint start = desktop->Now();
    trick.Start();
    ASSERT_TRUE(manager.IsLoaded("frmFlash")) << "the splash failed to load";

    auto settled = [&](std::string_view screen, int width, int height) {
        const unsigned long xid = Xid(*manager.WindowOf(screen));
        return Eventually(
            [&] {
                const Rect g = observer->ClientGeometry(xid);
                return observer->Viewable(xid) && g.width == width && g.height == height && Centred(xid) &&
                       (!managed || observer->ActiveWindow() == xid);
            },
            // The desktop reads its connection, as the event loop would (a
            // window is re-centred once its frame is known); what the
            // manager would have been told meanwhile does not matter here.
            [&] { desktop->Wait(desktop->Now() + 5ms); });
    };
    EXPECT_TRUE(settled("frmFlash", 213, 300));

    // The splash's timer brings the directions, and not before it is due.
    while (!manager.IsLoaded("frmWelcome")) ASSERT_EQ(manager.Step(), ScreenManager::StepResult::Delivered);
    EXPECT_GE(desktop->Now() - start, 2500ms);
    EXPECT_FALSE(manager.IsLoaded("frmFlash"));
    EXPECT_TRUE(settled("frmWelcome", 345, 190));

    // cmdNext: 1920, 2280, 1215 x 495 twips.
    const Rect welcome = observer->ClientGeometry(Xid(*manager.WindowOf("frmWelcome")));
    observer->ClickAt(welcome.x + 128 + 40, welcome.y + 152 + 16);
    while (!manager.IsLoaded("frmBegin")) ASSERT_EQ(manager.Step(), ScreenManager::StepResult::Delivered);
    EXPECT_FALSE(manager.IsLoaded("frmWelcome"));
    EXPECT_TRUE(settled("frmBegin", 353, 143));
}

}  // namespace
}  // namespace vanishio::testing
