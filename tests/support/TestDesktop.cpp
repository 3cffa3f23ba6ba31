#include "tests/support/TestDesktop.h"

#include <signal.h>
#include <unistd.h>

#include <sstream>

namespace vanishio::testing {

namespace {

// Run inside with-display.sh once the desktop is ready: says where it is,
// then keeps it up while this process lives (so that a test program killed
// halfway leaves no server behind) or until it is ended itself.
constexpr char kHold[] = R"(echo "$DISPLAY $VANISHIO_XVFB_PID $$"; while kill -0 "$1" 2>/dev/null; do sleep 0.2; done)";

}  // namespace

TestDesktop::TestDesktop(const std::string& windowManager)
    : script_(
          {.argv = {VANISHIO_WITH_DISPLAY, "--wm", windowManager, "sh", "-c", kHold, "sh", std::to_string(::getpid())},
           .piped = STDOUT_FILENO}) {
    if (!script_.Started()) return;
    std::istringstream line(script_.ReadLine());
    if (!(line >> name_ >> server_ >> holder_)) {
        name_.clear();
        return;
    }
    observer_ = Observer::Open(name_.c_str());
}

TestDesktop::~TestDesktop() {
    observer_.reset();
    if (holder_ > 0) ::kill(holder_, SIGTERM);
    // The script stops the window manager and the server as it ends.
    script_.Wait(kPatience);
}

void TestDesktop::Kill(int signal) {
    observer_.reset();
    if (server_ > 0) ::kill(server_, signal);
}

}  // namespace vanishio::testing
