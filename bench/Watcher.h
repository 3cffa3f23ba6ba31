#pragma once
// The display seen from outside, for the probe: the program's windows as the
// window manager shows them, and the user's hand on them.

// The screen tables come before Xlib, whose macros (None, Button1, ...)
// would otherwise rewrite their names.
#include "platform/x11/DesktopResources.h"
#include "screens/ScreenTable.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DisplayConnection.h"
#include "tests/support/Observer.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Probe.h"

namespace vanishio::bench {

using testing::ChildProcess;

struct Shown {
    Window client;
    Nanos at;
};
struct Ended {
    Nanos at;
};
struct TimedOut {};

// Sees the program's windows come up, on a connection of its own that
// hears of every change under the root; looks at them and drives them
// through the test support's observer.
class Watcher {
public:
    Watcher() : display_(XOpenDisplay(nullptr)), look_(vanishio::testing::Observer::Open()) {
        if (!display_ || !look_) Die("cannot open the X display");
        root_ = DefaultRootWindow(display_.get());
        XSelectInput(display_.get(), root_, SubstructureNotifyMask);
        managed_ = look_->WindowManagerRunning();
        // The program's windows are this density's size (Xft.dpi, as the
        // bench sets it).
        if (const char* resources = XResourceManagerString(display_.get()))
            dpi_ = vanishio::x11::ParseDesktopResources(resources).dpi.value_or(dpi_);
        XSync(display_.get(), False);
    }

    // The next window of the program shown, the program's end, or nothing
    // before `deadline`. Windows of other processes are passed over.
    std::variant<Shown, Ended, TimedOut> Next(const ChildProcess& child, Nanos deadline) {
        for (;;) {
            while (XPending(display_.get()) > 0) {
                const Nanos at = Now();
                XEvent event;
                XNextEvent(display_.get(), &event);
                if (auto shown = Consider(event, at); shown && (anyPid_ || PidOf(shown->client) == child.Pid()))
                    return *shown;
            }
            const Nanos left = deadline - Now();
            if (left <= 0) return TimedOut{};
            pollfd fds[2] = {{ConnectionNumber(display_.get()), POLLIN, 0}, {child.PidFd(), POLLIN, 0}};
            ::poll(fds, 2, static_cast<int>(left / 1000000 + 1));
            if (fds[1].revents & POLLIN) return Ended{Now()};
        }
    }

    // Which screen of the program the window is, by title and client size.
    std::string ScreenOf(Window client) {
        const std::string title = look_->Text(client, "WM_NAME");
        const vanishio::Rect g = look_->ClientGeometry(client);
        if (const vanishio::ScreenDef* s = vanishio::screens::ScreenOfWindow(title, {g.width, g.height}, dpi_))
            return std::string(s->name);
        return title.empty() ? "?" : title;
    }

    // One pixel of the window's middle, as the server has it.
    unsigned long MiddlePixel(Window client) {
        const vanishio::Rect g = look_->ClientGeometry(client);
        return look_->PixelAt(g.x + g.width / 2, g.y + g.height / 2);
    }

    // Presses the left button at (x, y) of the window, holds it a moment and
    // releases it; the time the release was sent.
    Nanos Click(Window client, int x, int y) {
        const vanishio::Rect g = look_->ClientGeometry(client);
        look_->MovePointer(g.x + x, g.y + y);
        look_->Button(1, true);
        SleepFor(0.05);
        const Nanos at = Now();
        look_->Button(1, false);
        return at;
    }

    Nanos ClickMiddle(Window client) {
        const vanishio::Rect g = look_->ClientGeometry(client);
        return Click(client, g.width / 2, g.height / 2);
    }

    // The density the program lays its windows out at.
    int Dpi() const { return dpi_; }

    // Asks the window to close, as a window manager does.
    void Close(Window client) { look_->DeleteWindow(client); }

private:
    long PidOf(Window client) {
        const std::vector<unsigned long> pid = look_->Cardinals(client, "_NET_WM_PID");
        return pid.size() == 1 ? static_cast<long>(pid[0]) : -1;
    }

    std::optional<Shown> Consider(const XEvent& event, Nanos at) {
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.parent == root_) created_.insert(event.xcreatewindow.window);
            return std::nullopt;
        case ReparentNotify:
            if (event.xreparent.parent != root_) clientOf_[event.xreparent.parent] = event.xreparent.window;
            return std::nullopt;
        case MapNotify: {
            if (event.xmap.event != root_) return std::nullopt;
            const Window w = event.xmap.window;
            if (auto it = clientOf_.find(w); it != clientOf_.end()) return Shown{it->second, at};
            // Some window managers (icewm) put the client in a window of
            // their own inside the frame that is mapped.
            for (const auto& [holder, client] : clientOf_)
                if (look_->TopLevelOf(holder) == w) return Shown{client, at};
            if (!managed_ && created_.contains(w) && !event.xmap.override_redirect) return Shown{w, at};
            return std::nullopt;
        }
        default: return std::nullopt;
        }
    }

    vanishio::testing::DisplayConnection display_;
    std::unique_ptr<vanishio::testing::Observer> look_;
    bool anyPid_ = std::getenv("VANISHIO_PROBE_ANY_PID") != nullptr;  // the program runs under a wrapper
    Window root_ = 0;
    bool managed_ = false;
    int dpi_ = vanishio::kStandardDpi;
    std::set<Window> created_;
    std::map<Window, Window> clientOf_;  // frame -> client
};

}  // namespace vanishio::bench
