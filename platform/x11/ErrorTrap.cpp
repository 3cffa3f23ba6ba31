#include "platform/x11/ErrorTrap.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/IgnoreSignal.h"
#include "platform/ProgramName.h"

namespace vanishio::x11 {

namespace {

XContext TrapContext() {
    static const XContext context = XUniqueContext();
    return context;
}

int OnProtocolError(Display* display, XErrorEvent* error) {
    XPointer data = nullptr;
    if (XFindContext(display, DefaultRootWindow(display), TrapContext(), &data) != 0 || !data) return 0;
    auto* trap = reinterpret_cast<ErrorTrapState*>(data);
    // Errors arrive late, so the serial decides: with firstSerial 50, an error for request 49 is
    // ignored even though the trap is now armed.
    if (trap->armed && !trap->error && error->serial >= trap->firstSerial) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        trap->error = std::string(text) + " (request " + std::to_string(error->request_code) + ")";
    }
    return 0;
}

int OnConnectionLost(Display*) {
    // write() alone: the display is gone, so nothing that may touch it or
    // allocate is called on the way out.
    static constexpr char kMessage[] = ": lost the connection to the X display\n";
    [[maybe_unused]] const auto named = ::write(STDERR_FILENO, kCommandName, sizeof kCommandName - 1);
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    std::_Exit(1);
}

}  // namespace

void InstallErrorHandlers(Display* display, ::Window root, ErrorTrapState& trap) {
    // A server that goes away while a request is being written would
    // otherwise end the program with SIGPIPE, silently; ignored, the write
    // fails and the connection's loss is reported as any other.
    IgnoreSignal(SIGPIPE);
    XSetIOErrorHandler(OnConnectionLost);
    XSetErrorHandler(OnProtocolError);
    XSaveContext(display, root, TrapContext(), reinterpret_cast<XPointer>(&trap));
}

void RemoveErrorTrap(Display* display, ::Window root) { XDeleteContext(display, root, TrapContext()); }

}  // namespace vanishio::x11
