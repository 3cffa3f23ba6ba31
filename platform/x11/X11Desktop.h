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

#include <bitset>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/FrameExtents.h"
#include "platform/UniqueFd.h"
#include "platform/x11/Compositing.h"
#include "platform/x11/DesktopResources.h"
#include "platform/x11/Geometry.h"
#include "platform/x11/Placement.h"
#include "platform/x11/StartupNotification.h"

namespace vanishio {

class X11Desktop final : public Desktop {
public:
    // The longest a window that makes way for the next stays on the display,
    // should the next never be seen there.
    static constexpr Milliseconds kRetiringBound{250};

    // Opens the display named by DISPLAY (or `displayName`). Throws
    // PlatformError with a one-line reason when it cannot.
    explicit X11Desktop(const char* displayName = nullptr, Milliseconds retiringBound = kRetiringBound);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    TimePoint Now() const override { return Clock::now(); }
    int Dpi() const override;
    SystemColours Colours() const override { return resources_.colours; }

    WindowId CreateWindow(const WindowSpec& request) override;
    void ShowWindow(WindowId window) override;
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
        bool onDisplay = false;       // it and every window holding it mapped
        x11::ServerResource picture;  // the pixmap it shows
        // How the compositor's drawing of its first picture shows, and
        // whether it has (Compositing.h).
        x11::FirstPictureSignal firstPicture = x11::FirstPictureSignal::Mapped;
        x11::Compositing::FrameCounters frameCounters;
        int presentations = 0;  // completed (Presented)
        bool pictureDrawn = false;
        unsigned long madeAt = 0;  // the server time it was made at, until it is first shown
    };
    struct ServerEvent;  // wraps an XEvent

    // The server's events, one handler for each type (X11Events.cpp).
    std::optional<InputEvent> Translate(ServerEvent& event);
    std::optional<InputEvent> OnButton(ServerEvent& event);
    std::optional<InputEvent> OnMotion(ServerEvent& event);
    std::optional<InputEvent> OnKeyPress(ServerEvent& event);
    std::optional<InputEvent> OnKeyRelease(ServerEvent& event);
    std::optional<InputEvent> OnFocus(ServerEvent& event);
    std::optional<InputEvent> OnKeymap(ServerEvent& event);
    std::optional<InputEvent> OnMap(ServerEvent& event);
    std::optional<InputEvent> OnConfigure(ServerEvent& event);
    std::optional<InputEvent> OnReparent(ServerEvent& event);
    std::optional<InputEvent> OnDestroy(ServerEvent& event);
    std::optional<InputEvent> OnProperty(ServerEvent& event);
    std::optional<InputEvent> OnClientMessage(ServerEvent& event);
    std::optional<InputEvent> OnGeneric(ServerEvent& event);
    void WindowManagerChanged();
    std::optional<InputEvent> SettingsManagerChanged();
    std::pair<WindowId, WindowState*> FindByXid(Xid xid);
    void SetWindowProperties(Xid xid, const WindowSpec& request);
    void SetSizeHints(Xid xid, x11::Point at, const WindowSpec& request);
    void DestroyRetiring();
    void CheckOnDisplay(WindowState& window);
    void Presented(WindowState& window);
    void PictureDrawn(WindowState& window);
    static bool Seen(const WindowState& window) { return window.onDisplay && window.pictureDrawn; }
    bool FrameDrawnListed();
    std::optional<TimePoint> HousekeepingDue() const;
    void Housekeeping(TimePoint now);
    unsigned long ServerTime();
    unsigned long LatestPropertyTime(Xid xid);
    void ReloadResources();
    void ReloadXSettings();
    void FinishSetUp();
    void CompleteStartup();

    std::unique_ptr<Connection> connection_;
    UniqueFd timer_;
    x11::DesktopResources resources_;
    // The settings manager's density, where the resources give none.
    std::optional<int> xsettingsDpi_;
    Xid xsettingsOwner_ = 0;
    bool xsettingsRead_ = false;
    bool setUp_ = false;  // FinishSetUp done
    x11::StartupNotification startup_;
    std::map<WindowId, WindowState> windows_;
    // Windows whose screen is gone but which stay on the display until the
    // window shown after them is seen, or their time is up (DestroyWindow).
    struct Retiring {
        Xid xid;
        TimePoint until;
    };
    std::vector<Retiring> retiring_;
    Milliseconds retiringBound_;
    x11::Placement placement_;
    x11::Compositing compositing_;
    // Whether the window manager lists _NET_WM_FRAME_DRAWN, as last read;
    // forgotten when the root's _NET_SUPPORTED changes.
    std::optional<bool> frameDrawnListed_;
    WindowId nextId_ = 1;
    // The keys down, by keycode, as the window with the keyboard saw them.
    std::bitset<256> keysDown_;
    // Whether a window manager runs, as last found; forgotten when its check
    // window goes or the root's _NET_SUPPORTING_WM_CHECK changes.
    std::optional<bool> windowManager_;
    Xid windowManagerCheck_ = 0;
};

}  // namespace vanishio
