#pragma once
// The real program (VANISHIO_PROGRAM) on a desktop of the test's own
// (TestDesktop). Each wait ends on what it waits for or, only to catch a
// hang, after kPatience; the program is killed if it outlives its test.
//
// Label x11: skipped where there is no DISPLAY (run them with
// scripts/with-display.sh ctest -L x11), or where Xvfb is not installed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "screens/ScreenTable.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Observer.h"
#include "tests/support/TestDesktop.h"

namespace vanishio::testing {

inline const std::string kSplash(screens::frmFlash.Caption), kWelcome(screens::frmWelcome.Caption),
    kBegin(screens::frmBegin.Caption), kShuffle(screens::frmShuffle.Caption);

// A desktop of the test's own, 1024x768, with or without a window manager,
// and the program started on it.
class PrivateDesktop : public TestDesktop {
public:
    using TestDesktop::TestDesktop;

    // On this desktop, or on `display` standing in front of it.
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> env = {}, const std::string& display = {}) {
        env.push_back("DISPLAY=" + (display.empty() ? Name() : display));
        return std::make_unique<ChildProcess>(
            ChildSpec{.argv = {VANISHIO_PROGRAM}, .set = env, .piped = STDERR_FILENO, .quiet = true});
    }

    // Where a window of that client size stands with no frame, centred.
    Rect Centred(int width, int height) {
        return {(Look().ScreenWidth() - width) / 2, (Look().ScreenHeight() - height) / 2, width, height};
    }
};

// Skips where no private desktop can be started.
class ProgramOnPrivateDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (run under scripts/with-display.sh)";
        if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    }
};

}  // namespace vanishio::testing
