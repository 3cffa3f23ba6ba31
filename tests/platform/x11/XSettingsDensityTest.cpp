// The density of a desktop that gives it only through its settings manager
// (Xft/DPI, no Xft.dpi among the resources), on a display of the test's own
// whose only settings manager is the test's: the program comes up at that
// density, and the desktop follows the manager as it changes, gives way to
// the resources and goes.

#include <signal.h>

#include "X11Fixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/XSettingsOwner.h"

namespace vanishio::testing {
namespace {

TEST(XSettingsDensityTest, TheProgramComesUpAtTheSettingsManagersDensity) {
    TestDesktop server;
    if (!server.Ready()) GTEST_SKIP() << "Xvfb is not installed";
    const XSettingsOwner manager(server.Name(), 192);
    ASSERT_TRUE(manager.Owns());
    auto observer = Observer::Open(server.Name().c_str());
    ASSERT_TRUE(observer);

    ChildProcess program({.argv = {VANISHIO_PROGRAM}, .set = {"DISPLAY=" + server.Name()}});
    ASSERT_TRUE(program.Started());
    const unsigned long splash = AwaitSplash(*observer);
    ASSERT_NE(splash, 0u);
    // 3195 x 4500 twips at 192 dots per inch.
    const Rect g = observer->ClientGeometry(splash);
    EXPECT_EQ(g.width, 426);
    EXPECT_EQ(g.height, 600);
    program.Signal(SIGTERM);
    EXPECT_TRUE(program.Wait(kPatience)) << "still running after SIGTERM";
}

TEST(XSettingsDensityTest, TheDesktopFollowsTheManagerWhereTheResourcesGiveNoDensity) {
    TestDesktop server;
    if (!server.Ready()) GTEST_SKIP() << "Xvfb is not installed";
    auto observer = Observer::Open(server.Name().c_str());
    ASSERT_TRUE(observer);
    X11Desktop desktop(server.Name().c_str());
    EXPECT_EQ(desktop.Dpi(), 96);

    // Until the density changes, or the wait gives up: nothing else comes.
    auto densityChanged = [&] {
        const TimePoint until = desktop.Now() + kPatience;
        while (desktop.Now() < until) {
            const Wakeup wakeup = desktop.Wait(until);
            if (const auto* e = std::get_if<InputEvent>(&wakeup); e && e->kind == InputKind::SchemeChanged) return true;
        }
        return false;
    };

    auto manager = std::make_unique<XSettingsOwner>(server.Name(), 144);
    ASSERT_TRUE(manager->Owns());
    ASSERT_TRUE(densityChanged()) << "the new manager went unseen";
    EXPECT_EQ(desktop.Dpi(), 144);

    manager->SetDpi(120);
    ASSERT_TRUE(densityChanged());
    EXPECT_EQ(desktop.Dpi(), 120);

    observer->SetRootResources("Xft.dpi: 110\n");
    ASSERT_TRUE(densityChanged());
    EXPECT_EQ(desktop.Dpi(), 110) << "the resources outrank the manager";
    manager->SetDpi(192);
    observer->SetRootResources("");
    ASSERT_TRUE(densityChanged());
    EXPECT_EQ(desktop.Dpi(), 192) << "the manager's change while the resources gave the density was lost";

    manager.reset();
    ASSERT_TRUE(densityChanged()) << "the manager's going went unseen";
    EXPECT_EQ(desktop.Dpi(), 96);
}

}  // namespace
}  // namespace vanishio::testing
