#pragma once
// The desktop on a real X display, through Xlib alone. Start reading at
// CreateWindow in X11Desktop.cpp (one managed top-level window per screen,
// with the hints a window manager needs to frame, centre and activate it)
// and Wait (poll on the X connection and a timerfd armed with the deadline).
//
// This header includes no X header: Xlib's macros (None, KeyPress, FocusIn,
// ...) would clash with the names of Desktop.h in every file that uses both.
// Everything of Xlib lives in X11Connection.h, seen only by this backend's
// sources.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/FrameExtents.h"
#include "platform/Geometry.h"
#include "platform/UniqueFd.h"
#include "platform/atspi/Accessibility.h"
#include "platform/x11/DesktopSettings.h"
#include "platform/x11/HandOver.h"
#include "platform/x11/Keyboard.h"
#include "platform/x11/Placement.h"
#include "platform/x11/StartupNotification.h"

namespace vanishio {

class X11Desktop final : public Desktop {
public:
    // The longest a window that makes way for the next stays on the display,
    // should the next never be seen there (HandOver.h).
    static constexpr Milliseconds kRetiringBound = x11::HandOver::kBound;

    // Opens the display named by DISPLAY (or `displayName`). Throws
    // PlatformError with a one-line reason when it cannot.
    explicit X11Desktop(const char* displayName = nullptr, Milliseconds retiringBound = kRetiringBound);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    TimePoint Now() const override { return Clock::now(); }
    int Dpi() const override { return settings_.Dpi(); }
    SystemColours Colours() const override { return settings_.Colours(); }

    [[nodiscard]] Expected<WindowId> CreateWindow(const WindowSpec& request) override;
    [[nodiscard]] Expected<void> ShowWindow(WindowId window) override;
    void Present(WindowId window, const Bitmap& image) override;
    void DestroyWindow(WindowId window) override;
    Wakeup Wait(std::optional<TimePoint> deadline) override;
    void AwaitOnScreen(WindowId window, Milliseconds timeout) override;
    void PrepareFrames(std::span<const Frame> frames) override;

    // The X window behind a WindowId (0 when there is none), for tests and
    // tools that look at the display from outside.
    unsigned long NativeWindow(WindowId window) const;
    bool HasWindowManager();
    // The frame learnt for windows of this kind so far, for tests that wait
    // until it is.
    std::optional<FrameExtents> KnownFrame(Frame kind) const { return placement_.Known(kind); }

    struct Connection;  // the display and everything of Xlib (X11Connection.h)

private:
    using Xid = unsigned long;
    struct WindowState {
        Xid xid = 0;
        bool shown = false;
        x11::ServerResource picture;  // the pixmap it shows
        unsigned long madeAt = 0;     // the server time it was made at, until it is first shown
    };
    struct Events;  // the server's events, routed (X11Events.h)

    WindowId IdOf(Xid xid) const;
    void WindowManagerChanged();
    void SetWindowProperties(Xid xid, const WindowSpec& request);
    void SetSizeHints(Xid xid, Point at, const WindowSpec& request);
    std::optional<TimePoint> HousekeepingDue() const;
    void Housekeeping(TimePoint now);
    void ArmTimer(std::optional<TimePoint> due);
    unsigned long ServerTime();
    unsigned long LatestPropertyTime(Xid xid);
    atspi::AccessibilityHooks HooksForAccessibility();
    void FinishSetUp();
    void CompleteStartup();

    std::unique_ptr<Connection> connection_;
    UniqueFd timer_;
    std::optional<TimePoint> armed_;  // what the timer is set to ring at
    x11::DesktopSettings settings_;
    bool setUp_ = false;  // FinishSetUp done
    x11::StartupNotification startup_;
    std::map<WindowId, WindowState> windows_;
    x11::Placement placement_;
    x11::HandOver handOver_;
    x11::Keyboard keyboard_;
    WindowId nextId_ = 1;
    unsigned long latestInputTime_ = 0;  // the server time of the newest key or button delivered
    // Whether a window manager runs, as last found; forgotten when its check
    // window goes or the root's _NET_SUPPORTING_WM_CHECK changes.
    std::optional<bool> windowManager_;
    Xid windowManagerCheck_ = 0;
    // The windows as assistive technology hears them; it goes first, while
    // the display it asks about is still open.
    atspi::Accessibility accessibility_;
};

}  // namespace vanishio
