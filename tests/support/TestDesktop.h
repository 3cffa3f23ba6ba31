#pragma once
// A desktop of a test's own: an Xvfb of 1024x768 and, if asked, a window
// manager, started through scripts/with-display.sh like the suite's shared
// display, so that each window manager is started and waited for in one
// place. An observer looks at it once it is ready. Gone with this object,
// or soon after the test program, however that ends.

#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Observer.h"

namespace vanishio::testing {

class TestDesktop {
public:
    // `windowManager` as with-display.sh names it: "none", "openbox", "twm" ...
    explicit TestDesktop(const std::string& windowManager = "none");
    ~TestDesktop();
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    bool Ready() const { return observer_ != nullptr; }
    const std::string& Name() const { return name_; }  // ":N"
    Observer& Look() { return *observer_; }

    // The X server goes away with `signal`; the observer's connection first.
    void Kill(int signal);

private:
    ChildProcess script_;
    std::string name_;
    pid_t server_ = 0;  // the Xvfb
    pid_t holder_ = 0;  // the command that keeps the desktop up
    std::unique_ptr<Observer> observer_;
};

}  // namespace vanishio::testing
