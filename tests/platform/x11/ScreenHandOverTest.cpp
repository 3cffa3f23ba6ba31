// The trick's own moves between screens on a server of the test's own with a
// stand-in compositor: the old screen's window stays on the display until
// the next one's first picture is drawn, whatever order the handler unloads
// and shows in. The compositor's frame-drawn message is sent only when the
// test says and the desktop's bound is beyond any stall, so what releases the
// old window can only be the message.

#include <gtest/gtest.h>

#include <memory>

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

TEST(ScreenHandOverTest, TheRebukeStaysUntilTheCardsItReturnsToAreDrawn) {
    TestDesktop server;
    ASSERT_TRUE(server.Ready());
    const auto compositor = StandInCompositor::Start(server.Name(), true);
    ASSERT_TRUE(compositor);
    Observer& observer = server.Look();
    X11Desktop x11(server.Name().c_str(), 1h);
    HeldClockDesktop desktop(x11);
    auto pump = [&] { (void)x11.Wait(x11.Now() + 5ms); };
    Silence sound;
    screens::Trick trick(desktop, sound);
    ScreenManager& manager = trick.Manager();

    manager.Show(screens::frmDuh);
    const unsigned long duh = x11.NativeWindow(*manager.WindowOf("frmDuh"));
    ASSERT_TRUE(Eventually([&] { return observer.Viewable(duh); }, pump));

    // Its timer unloads it and then shows the cards.
    desktop.Advance(Milliseconds(7000));
    while (!manager.IsLoaded("frmCard6")) ASSERT_EQ(manager.Step(), ScreenManager::StepResult::Delivered);
    ASSERT_FALSE(manager.IsLoaded("frmDuh"));
    ASSERT_TRUE(observer.Exists(duh)) << "the rebuke went before the cards were shown";
    const unsigned long cards = x11.NativeWindow(*manager.WindowOf("frmCard6"));
    // The cards' first frame is marked done once they are mapped.
    ASSERT_TRUE(Eventually([&] { return compositor->FirstFrameDone(cards); }, pump));
    EXPECT_TRUE(observer.Exists(duh)) << "the rebuke went before the cards were drawn";
    ASSERT_TRUE(compositor->SendFrameDrawn(cards));
    EXPECT_TRUE(Eventually([&] { return !observer.Exists(duh); }, pump));
}

}  // namespace
}  // namespace vanishio::testing
