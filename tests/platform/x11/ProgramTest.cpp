// The program itself, started as the user starts it: the splash comes up
// drawn, and it ends with one line when there is no display or the display
// goes away. How soon the splash is up is a figure of bench/ (vanishio-xprobe
// startup), not something a test here could judge.

#include <signal.h>
#include <unistd.h>

#include "X11Fixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestDesktop.h"

namespace vanishio::testing {
namespace {

// The program with its standard error read back.
ChildSpec Program(std::vector<std::string> unset, std::vector<std::string> set) {
    return {.argv = {VANISHIO_PROGRAM}, .unset = std::move(unset), .set = std::move(set), .piped = STDERR_FILENO};
}

TEST(ProgramTest, WithoutADisplayItSaysSoInOneLineAndFails) {
    ChildProcess program(Program({"DISPLAY"}, {}));
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(ExitedWith(program.Wait(kPatience), 1));
    EXPECT_EQ(program.ReadAll(), "vanishio: cannot open the X display (DISPLAY is not set)\n");

    ChildProcess elsewhere(Program({}, {"DISPLAY=:4711"}));
    EXPECT_TRUE(ExitedWith(elsewhere.Wait(kPatience), 1));
    EXPECT_EQ(elsewhere.ReadAll(), "vanishio: cannot open the X display \":4711\"\n");
}

TEST(ProgramTest, LosingTheDisplayEndsItWithOneLine) {
    // A display of its own, to pull away from under the program.
    TestDesktop desktop;
    if (!desktop.Ready()) GTEST_SKIP() << "no desktop of its own (is Xvfb installed?)";

    ChildProcess program(Program({}, {"DISPLAY=" + desktop.Name()}));
    EXPECT_NE(desktop.Look().WindowTitled(kSplashTitle), 0u);
    desktop.Kill(SIGTERM);  // the observer's connection first
    const auto status = program.Wait(kPatience);
    EXPECT_TRUE(ExitedWith(status, 1)) << "still running, or ended otherwise";
    EXPECT_EQ(program.ReadAll(), "vanishio: lost the connection to the X display\n");
}

TEST_F(X11Test, SplashIsDrawnOnceStarted) {
    ChildProcess program({.argv = {VANISHIO_PROGRAM}});
    ASSERT_TRUE(program.Started());
    const unsigned long splash = AwaitSplash(*observer);
    ASSERT_NE(splash, 0u);
    // Drawn: the middle of the window is the picture, not the black the
    // window starts with.
    const Rect g = observer->ClientGeometry(splash);
    EXPECT_TRUE(Eventually([&] { return observer->PixelAt(g.x + g.width / 2, g.y + g.height / 2) != 0; }, nullptr))
        << "the splash stayed black";
    program.Signal(SIGTERM);
    EXPECT_TRUE(program.Wait(kPatience)) << "still running after SIGTERM";
    EXPECT_TRUE(Eventually([&] { return observer->ClientsNamed(kSplashTitle).empty(); }, nullptr));
}

}  // namespace
}  // namespace vanishio::testing
