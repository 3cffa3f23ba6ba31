#pragma once
// Protocol errors and a lost connection. Xlib's error handler is per process:
// it finds the desktop's ErrorTrap through an XContext on the root window and
// records the first error of the requests made while the trap is armed
// (window creation). Other protocol errors (a window the window manager has
// just destroyed) are harmless and ignored. A lost connection ends the
// program at once with one line.

#include <X11/Xlib.h>

#include "platform/Expected.h"
#include "platform/x11/ErrorTrapState.h"

namespace vanishio::x11 {

void InstallErrorHandlers(Display* display, ::Window root, ErrorTrapState& trap);
void RemoveErrorTrap(Display* display, ::Window root);

// Records the first protocol error of the requests made while it lives.
class TrapScope {
public:
    TrapScope(ErrorTrapState& trap, Display* display) : trap_(trap), display_(display) {
        trap_.armed = true;
        trap_.error.reset();
        trap_.firstSerial = NextRequest(display);
    }
    ~TrapScope() { trap_.armed = false; }
    TrapScope(const TrapScope&) = delete;
    TrapScope& operator=(const TrapScope&) = delete;

    // Waits for the server to have dealt with every request so far; the
    // error says which of them it refused, and why.
    [[nodiscard]] Expected<void> Sync() {
        XSync(display_, False);
        if (trap_.error) return Error{*trap_.error};
        return {};
    }
    // The same without waiting, for the requests answered so far: after a
    // reply, every request before it.
    [[nodiscard]] Expected<void> SoFar() const {
        if (trap_.error) return Error{*trap_.error};
        return {};
    }

private:
    ErrorTrapState& trap_;
    Display* display_;
};

}  // namespace vanishio::x11
