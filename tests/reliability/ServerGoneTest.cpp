// The X server going away under the real program, on each of the first
// screens and with a cue stuck in a sound system that has stalled for good:
// the program ends at once with one line, as main reports what ends it. The
// times printed are for docs/reliability.md; nothing here judges them.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "DeafProxy.h"
#include "ProgramOnPrivateDesktop.h"
#include "WineHome.h"

namespace vanishio::testing {
namespace {

using SteadyClock = std::chrono::steady_clock;
using ServerGone = ProgramOnPrivateDesktop;

TEST_F(ServerGone, TheProgramEndsWithOneLine) {
    struct Case {
        const char* when;
        int signal;
        int enters;  // Return presses before the server goes: 0 splash, 1 frmBegin (a cue stuck), 2 frmShuffle
    } const cases[] = {{"on the splash", SIGKILL, -1},
                       {"on the directions", SIGTERM, 0},
                       {"on Draw Six, its cue stuck", SIGKILL, 1},
                       {"while shuffling", SIGTERM, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const WineHome home("stalled");
        home.StallAlsa();
        home.EveryCue();
        PrivateDesktop desktop;
        ASSERT_TRUE(desktop.Ready());
        const auto program = desktop.Start(home.Env("alsa"));
        const std::string titles[] = {kWelcome, kBegin, kShuffle};
        ASSERT_NE(desktop.Look().WindowTitled(kSplash), 0u);
        for (int i = 0; i <= c.enters; ++i) {
            const unsigned long window = desktop.Look().WindowTitled(titles[i]);
            ASSERT_NE(window, 0u);
            if (i < c.enters) {
                ASSERT_TRUE(Eventually([&] { return desktop.Look().FocusedWindow() == window; }, nullptr));
                desktop.Look().TapKey("Return");
            }
        }
        const auto start = SteadyClock::now();
        desktop.Kill(c.signal);
        const auto status = program->Wait(kPatience);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
        std::printf("X server gone %s: the program ended after %lld ms\n", c.when,
                    static_cast<long long>(took.count()));
        ASSERT_TRUE(status) << "still running long after the X server went";
        EXPECT_TRUE(ExitedWith(status, 1))
            << (WIFSIGNALED(*status) ? "killed by signal " + std::to_string(WTERMSIG(*status))
                                     : std::string("another status"));
        EXPECT_EQ(program->ReadAll(), "vanishio: lost the connection to the X display\n");
    }
}

// A server that takes no more while the program is writing to it, as one
// does that goes away between the program's look at the connection and its
// write: the program ends with the same line, not silently by a signal.
TEST_F(ServerGone, AServerThatTakesNoMoreWhileTheProgramWritesEndsItWithOneLine) {
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.Ready());
    DeafProxy proxy(desktop.Name());
    ASSERT_TRUE(proxy.Ready());
    const auto program = desktop.Start({}, proxy.Name());
    const unsigned long directions = desktop.Look().WindowTitled(kWelcome);
    ASSERT_NE(directions, 0u);
    ASSERT_TRUE(Eventually([&] { return desktop.Look().FocusedWindow() == directions; }, nullptr));
    ASSERT_TRUE(proxy.StopReading()) << "the program's connection ended before";
    desktop.Look().TapKey("Return");  // Next: the program writes its next screen
    const auto status = program->Wait(kPatience);
    ASSERT_TRUE(status) << "still running long after its server took no more";
    EXPECT_TRUE(ExitedWith(status, 1)) << (WIFSIGNALED(*status)
                                               ? "killed by signal " + std::to_string(WTERMSIG(*status))
                                               : std::string("another status"));
    EXPECT_EQ(program->ReadAll(), "vanishio: lost the connection to the X display\n");
}

}  // namespace
}  // namespace vanishio::testing
