#pragma once
// What a compositing manager says about the moment a window's picture
// reaches the screen. Under a compositor the X server maps a window a frame
// or more before the compositor shows it, so a window that is to go only once
// the next is seen waits for one of two signals: where the window manager
// lists _NET_WM_FRAME_DRAWN, its message for the first frame, marked on the
// window's extended _NET_WM_SYNC_REQUEST_COUNTER (odd while the frame is
// being made, even once it is done); elsewhere the Present extension's
// completion of the window's first picture presented once more, which
// Xwayland gives once the compositor has taken the frame (Xorg and Xvfb give
// it at once). Without a compositor the map itself is the signal.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/x11/ServerResource.h"

struct _XDisplay;
union _XEvent;

namespace vanishio::x11 {

enum class FirstPictureSignal { Mapped, FrameDrawn, Presented };

class Compositing {
public:
    Compositing();
    Compositing(_XDisplay* display, int screen);
    Compositing(Compositing&&) noexcept;
    Compositing& operator=(Compositing&&) noexcept;
    ~Compositing();

    // Asks, once, what SignalForNewWindow needs besides the compositor's
    // selection owner: the selection's name and the extensions.
    void Prepare();
    // Which signal says that a window created now has been drawn: one round
    // trip (the compositor's selection) once prepared.
    FirstPictureSignal SignalForNewWindow(bool frameDrawnListed);

    // The counters of the frame-drawn protocol, set on `window` before it is
    // mapped, with its first frame marked as being made.
    struct FrameCounters {
        ServerResource basic, extended;
    };
    [[nodiscard]] FrameCounters MarkFirstFrame(unsigned long window, unsigned long counterProperty);
    // The first frame is done: the compositor may draw it and say so.
    void FirstFrameDone(const FrameCounters& counters);
    // Whether a _NET_WM_FRAME_DRAWN message's counter value is that of the
    // first frame or a later one.
    static bool CountsFirstFrame(long low, long high) {
        return (static_cast<std::uint64_t>(high) << 32 | static_cast<std::uint32_t>(low)) >= kFirstFrameDone;
    }

    static constexpr int kPresentationsUntilDrawn = 2;
    // Asks for the completions of presentations on `window`, once.
    void WatchPresentations(unsigned long window);
    // Presents `pixmap` (the window's picture, unchanged) on `window`; its
    // completion arrives as an event that PresentedWindow recognises.
    void PresentAgain(unsigned long window, unsigned long pixmap);
    // The window whose presentation an event completes, if it is one.
    std::optional<unsigned long> PresentedWindow(_XEvent& event) const;

private:
    struct Calls;
    static constexpr std::uint64_t kFirstFrameBegun = 1, kFirstFrameDone = 2;
    bool SyncReady();
    bool PresentReady();

    _XDisplay* display_ = nullptr;
    int screen_ = 0;
    unsigned long selection_ = 0;       // _NET_WM_CM_S<screen>
    std::optional<bool> sync_;          // the SYNC extension, once asked
    std::optional<int> presentOpcode_;  // the Present extension's, once asked (0: none)
    std::unique_ptr<Calls> calls_;      // opened by Prepare
};

}  // namespace vanishio::x11
