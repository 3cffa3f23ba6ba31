#pragma once
// A desktop on the real display and an observer beside it. Tests skip when
// there is no display. Pump() lets the desktop read its connection for a
// moment, keeping the input it reports, as the event loop would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "platform/x11/WindowHints.h"
#include "platform/x11/X11Desktop.h"
#include "screens/frmFlash.h"
#include "tests/support/Observer.h"

namespace vanishio::testing {

using namespace std::chrono_literals;

inline WindowSpec Request(std::string title, int width, int height, Frame frame, bool closeBox = false) {
    WindowSpec request;
    request.title = std::move(title);
    request.width = width;
    request.height = height;
    request.frame = frame;
    request.closeBox = closeBox;
    return request;
}

// The title the program's splash comes up with.
inline const std::string kSplashTitle(screens::frmFlash.Caption);

// The program's splash, once one shows on the observer's display; 0 if none does.
inline unsigned long AwaitSplash(Observer& observer) { return observer.WindowTitled(kSplashTitle); }

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (run under scripts/with-display.sh)";
        observer = Observer::Open();
        ASSERT_TRUE(observer);
        // The tests share the display, one process after another, and each
        // process's windows get the same ids as the one's before.
        ASSERT_TRUE(WindowManagerCaughtUp()) << "the window manager still holds an earlier test's windows";
        desktop = std::make_unique<X11Desktop>();
        managed = desktop->HasWindowManager();
    }

    // The display is left as it was found: every window the test made is
    // gone, for the window manager too. The window manager is let take up
    // every window first: twm, handling the map of a window already
    // destroyed, finds none of its hints and waits, with the server
    // grabbed, for the user to place it.
    void TearDown() override {
        if (!observer) return;
        EXPECT_TRUE(WindowManagerCaughtUp()) << "the window manager is still busy with the test's windows";
        desktop.reset();
        EXPECT_TRUE(WindowManagerCaughtUp()) << "the window manager still holds the test's windows";
    }

    // Asked again until answered: a window manager still starting may drop
    // what it was sent meanwhile.
    bool WindowManagerCaughtUp() {
        return Eventually([this] { return observer->WindowManagerCaughtUp(500ms); }, nullptr);
    }

    void Pump(std::chrono::milliseconds slice = 5ms) {
        const Wakeup wakeup = desktop->Wait(desktop->Now() + slice);
        if (const auto* e = std::get_if<InputEvent>(&wakeup)) events.push_back(*e);
    }

    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience) {
        return Eventually(
            done, [this] { Pump(); }, timeout);
    }

    // Pumps for `duration` with nothing to wait for: time passing while the
    // program reads its connection.
    void PumpFor(std::chrono::milliseconds duration) {
        PumpUntil([] { return false; }, duration);
    }

    // Whether the window manager has framed the window, as far as the
    // observer sees: the frame announced, or the window held in one.
    bool Framed(unsigned long xid) { return observer->FrameExtents(xid) || observer->TopLevelOf(xid) != xid; }

    // The first event of `kind` that arrives (taken out of `events`).
    std::optional<InputEvent> Next(InputKind kind, std::chrono::milliseconds timeout = kPatience) {
        std::optional<InputEvent> found;
        PumpUntil(
            [&] {
                for (auto it = events.begin(); it != events.end(); ++it)
                    if (it->kind == kind) {
                        found = *it;
                        events.erase(it);
                        return true;
                    }
                return false;
            },
            timeout);
        return found;
    }

    unsigned long Xid(WindowId id) const { return desktop->NativeWindow(id); }

    // How many `key` events of `kind` have arrived, once the release of a key
    // that is neither Space nor Enter, sent after them, has arrived too.
    long KeysBeforeAnOtherKeyUp(InputKind kind, Key key) {
        const bool ended = PumpUntil([&] {
            return std::ranges::any_of(
                events, [](const InputEvent& e) { return e.kind == InputKind::KeyUp && e.key == Key::Other; });
        });
        EXPECT_TRUE(ended) << "the last key never came up";
        return std::ranges::count_if(events, [&](const InputEvent& e) { return e.kind == kind && e.key == key; });
    }

    // The outer window, frame included, on the root. Where a frame is not
    // announced, the window manager's outermost window around the client,
    // its border included, is the outer window.
    Rect Outer(unsigned long xid) {
        if (const auto f = observer->FrameExtents(xid)) {
            const Rect g = observer->ClientGeometry(xid);
            return {g.x - f->left, g.y - f->top, g.width + f->left + f->right, g.height + f->top + f->bottom};
        }
        const unsigned long outer = observer->TopLevelOf(xid);
        return outer && outer != xid ? observer->OuterGeometry(outer) : observer->ClientGeometry(xid);
    }

    // Whether the outer window stands where it would if centred.
    bool Centred(unsigned long xid, int tolerance = 1) {
        const Rect g = Outer(xid);
        const Point want = x11::CentredOrigin(observer->PrimaryMonitor(), g.width, g.height, FrameExtents{});
        return std::abs(g.x - want.x) <= tolerance && std::abs(g.y - want.y) <= tolerance;
    }

    // Created, showing `image` and shown, without waiting for anything.
    WindowId Show(const WindowSpec& request, const Bitmap& image) {
        const WindowId id = desktop->CreateWindow(request).value();
        desktop->Present(id, image);
        EXPECT_TRUE(desktop->ShowWindow(id));
        return id;
    }
    WindowId Show(const WindowSpec& request, std::uint32_t colour = OpaquePixel(0x336699)) {
        return Show(request, Bitmap(request.width, request.height, colour));
    }

    // Shown, and settled where it belongs.
    WindowId Open(const WindowSpec& request, std::uint32_t colour = OpaquePixel(0x336699)) {
        const WindowId id = Show(request, colour);
        const unsigned long xid = Xid(id);
        const bool settled = PumpUntil([&] {
            // Some window managers announce no frame for an undecorated window,
            // or none at all (the frame is then the window holding the client).
            const bool frameKnown = !managed || request.frame == Frame::Undecorated || Framed(xid);
            return observer->Viewable(xid) && frameKnown && Centred(xid) &&
                   (!managed || observer->ActiveWindow() == xid);
        });
        EXPECT_TRUE(settled) << "\"" << request.title << "\": " << Describe(xid);
        return id;
    }

    // What the observer sees of a window, for a failure's message.
    std::string Describe(unsigned long xid) {
        const FrameExtents f = observer->FrameExtents(xid).value_or(FrameExtents{});
        std::ostringstream out;
        out << (observer->Viewable(xid) ? "viewable" : "not viewable") << ", client " << observer->ClientGeometry(xid)
            << ", frame " << (observer->FrameExtents(xid) ? "" : "unannounced ") << f.left << "," << f.right << ","
            << f.top << "," << f.bottom << (Centred(xid) ? ", centred" : ", not centred")
            << (observer->ActiveWindow() == xid ? ", active" : ", not active");
        return out.str();
    }

    std::unique_ptr<Observer> observer;
    std::unique_ptr<X11Desktop> desktop;
    bool managed = false;
    std::vector<InputEvent> events;
};

// The suites that the runs on other window managers pick
// (tests/platform/x11/CMakeLists.txt), besides PlacementTest and
// NoWindowManagerTest: the frames and where windows stand in them; how
// windows are activated, focused, clicked, closed and replaced; and the frame
// learnt from a first window where the window manager announces none.
class FrameTest : public X11Test {};
class WindowTest : public X11Test {};
class LearntFrameTest : public X11Test {};

}  // namespace vanishio::testing
