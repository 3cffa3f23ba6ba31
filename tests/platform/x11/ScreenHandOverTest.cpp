// The trick's own moves to and from frmDuh on a server of the test's own
// with a stand-in compositor: the old screen's window stays on the display
// until the next one's first picture is drawn, whatever order the handler
// unloads and shows in. The desktop's bound is beyond any stall, so what
// releases the old window can only be the compositor's signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/x11/X11Desktop.h"
#include "screens/Trick.h"
#include "screens/frmCard6.h"
#include "screens/frmDuh.h"
#include "tests/support/ForwardingDesktop.h"
#include "tests/support/Silence.h"
#include "tests/support/StandInCompositor.h"
#include "tests/support/TestDesktop.h"

namespace vanishio::testing {
namespace {

using namespace std::chrono_literals;

// The X11 desktop with a clock the test moves on, so that a screen's timer
// falls due when the test says rather than seconds later. Nothing else of
// the desktop's time is read here.
class HeldClockDesktop final : public ForwardingDesktop {
public:
    using ForwardingDesktop::ForwardingDesktop;
    TimePoint Now() const override { return ForwardingDesktop::Now() + ahead_; }
    Wakeup Wait(std::optional<TimePoint> deadline) override {
        return ForwardingDesktop::Wait(deadline ? std::optional(*deadline - ahead_) : std::nullopt);
    }
    void Advance(Milliseconds by) { ahead_ += by; }

private:
    Milliseconds ahead_{0};
};

// The real trick, without sound, on a server of its own with a window
// manager (or none) and the stand-in compositor.
class ScreenHandOverTest : public ::testing::Test {
protected:
    void Start(const std::string& windowManager, bool listsFrameDrawn) {
        server = std::make_unique<TestDesktop>(windowManager);
        ASSERT_TRUE(server->Ready());
        compositor = StandInCompositor::Start(server->Name(), listsFrameDrawn);
        ASSERT_TRUE(compositor);
        x11 = std::make_unique<X11Desktop>(server->Name().c_str(), 1h);
        desktop = std::make_unique<HeldClockDesktop>(*x11);
        trick = std::make_unique<screens::Trick>(*desktop, sound);
    }
    Observer& Look() { return server->Look(); }
    ScreenManager& Manager() { return trick->Manager(); }
    unsigned long Xid(std::string_view screen) { return x11->NativeWindow(*Manager().WindowOf(screen)); }
    // The desktop reads its connection, as the event loop would.
    void Pump() { (void)x11->Wait(x11->Now() + 5ms); }
    bool PumpUntil(const std::function<bool()>& done) {
        return Eventually(done, [this] { Pump(); });
    }
    void StepUntilLoaded(std::string_view screen) {
        while (!Manager().IsLoaded(screen)) ASSERT_EQ(Manager().Step(), ScreenManager::StepResult::Delivered);
    }

    // In the order they are made.
    std::unique_ptr<TestDesktop> server;
    std::unique_ptr<StandInCompositor> compositor;
    std::unique_ptr<X11Desktop> x11;
    std::unique_ptr<HeldClockDesktop> desktop;
    Silence sound;
    std::unique_ptr<screens::Trick> trick;
};

TEST_F(ScreenHandOverTest, TheRebukeStaysUntilTheCardsItReturnsToAreDrawn) {
    ASSERT_NO_FATAL_FAILURE(Start("none", true));
    Manager().Show(screens::frmDuh);
    const unsigned long duh = Xid("frmDuh");
    ASSERT_TRUE(PumpUntil([&] { return Look().Viewable(duh); }));

    // Its timer unloads it and then shows the cards.
    desktop->Advance(Milliseconds(7000));
    ASSERT_NO_FATAL_FAILURE(StepUntilLoaded("frmCard6"));
    ASSERT_FALSE(Manager().IsLoaded("frmDuh"));
    ASSERT_TRUE(Look().Exists(duh)) << "the rebuke went before the cards were shown";
    const unsigned long cards = Xid("frmCard6");
    // The cards' first frame is marked done once they are mapped.
    ASSERT_TRUE(PumpUntil([&] { return compositor->FirstFrameDone(cards); }));
    EXPECT_TRUE(Look().Exists(duh)) << "the rebuke went before the cards were drawn";
    ASSERT_TRUE(compositor->SendFrameDrawn(cards));
    EXPECT_TRUE(PumpUntil([&] { return !Look().Exists(duh); }));
}

// A click on the cards: frmDuh is shown, then the cards unloaded. Under a
// compositor that lists no frame-drawn message, the cards go only once
// frmDuh's first picture has been presented twice.
TEST_F(ScreenHandOverTest, TheCardsClickedStayUntilTheRebukeIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(Start("openbox", false));
    Manager().Show(screens::frmCard6);
    const unsigned long cards = Xid("frmCard6");
    ASSERT_TRUE(PumpUntil([&] { return Look().Viewable(cards); }));
    compositor->Watch(cards);
    const Rect g = Look().ClientGeometry(cards);
    Look().ClickAt(g.x + 100, g.y + 60);  // inside the click area
    ASSERT_NO_FATAL_FAILURE(StepUntilLoaded("frmDuh"));
    // Nothing has been read from the server since frmDuh was shown, so
    // nothing of its picture has been presented again yet.
    const unsigned long duh = Xid("frmDuh");
    compositor->Watch(duh);
    ASSERT_TRUE(PumpUntil([&] { return !Look().Exists(cards); }));

    const auto log = compositor->Log();
    const auto gone = std::ranges::find_if(
        log, [&](const CompositorSaw& s) { return s.kind == CompositorSaw::Destroyed && s.window == cards; });
    ASSERT_NE(gone, log.end());
    const auto presented = std::ranges::count_if(log.begin(), gone, [&](const CompositorSaw& s) {
        return s.kind == CompositorSaw::Presented && s.window == duh;
    });
    EXPECT_GE(presented, 2) << "the cards went before the rebuke's picture was presented twice";
}

}  // namespace
}  // namespace vanishio::testing
