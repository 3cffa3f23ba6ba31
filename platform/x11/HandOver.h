#pragma once
// The hand-over from one screen's window to the next: the one owner of it. A
// window manager maps a window only once it has handled the request, and a
// compositor shows it a frame or more later still, so a window destroyed
// while the next is being shown would leave the desktop showing through
// between the two. So a window that makes way stays on the display, its
// input no longer delivered, until the window shown after it is seen there
// (mapped, and its first picture drawn as the compositor tells,
// Compositing.h), or until its bound passes. The desktop hands it each window
// it makes, shows, gives a picture and destroys, and the server's events
// about them.

#include <map>
#include <optional>
#include <vector>

#include "platform/Desktop.h"
#include "platform/x11/Compositing.h"

struct _XDisplay;
union _XEvent;

namespace vanishio::x11 {

struct HandOverAtoms {
    unsigned long supported = 0, frameDrawn = 0, syncRequestCounter = 0;
};

class HandOver {
public:
    // The longest a window that makes way for the next stays on the display,
    // should the next never be seen there.
    static constexpr Milliseconds kBound{250};

    HandOver() = default;
    HandOver(_XDisplay* display, unsigned long root, int screen, HandOverAtoms atoms, Milliseconds bound);

    // Finds out ahead, without waiting, how a window's first picture will be
    // told drawn.
    void Prepare();
    // A window just made, not yet mapped, from now on followed. Only a window
    // that another is to make way for waits for the compositor; the first
    // one, shown alone, does not ask.
    void Follow(unsigned long window);
    void Shown(unsigned long window);
    // The pixmap it shows now, presented again for a compositor.
    void Pictured(unsigned long window, unsigned long pixmap);
    // A followed window whose screen is gone, handed over to be destroyed:
    // now, or once a window shown after it is seen or its bound passes. The
    // last window going takes every other with it, as the program's end does.
    void Retire(unsigned long window);

    // What the server says about a followed window: it was mapped itself
    // (its first frame is done), or a frame window holding it was.
    void Mapped(unsigned long window);
    void HolderMapped(unsigned long window);
    // A _NET_WM_FRAME_DRAWN message for it, with its counter value.
    void FrameDrawn(unsigned long window, long low, long high);
    // An event of an extension: the Present extension's completion, if it is
    // one of a followed window.
    void ExtensionEvent(_XEvent& event);
    // The root's _NET_SUPPORTED changed: whether it lists _NET_WM_FRAME_DRAWN
    // is asked afresh.
    void SupportedChanged() { frameDrawnListed_.reset(); }

    // When the next retiring window's bound passes.
    std::optional<TimePoint> NextDue() const;
    void RetireDue(TimePoint now);
    void DestroyRetiring();

private:
    struct Followed {
        bool shown = false;
        bool onDisplay = false;  // it and every window holding it mapped
        unsigned long picture = 0;
        // How the compositor's drawing of its first picture shows, and
        // whether it has.
        FirstPictureSignal firstPicture = FirstPictureSignal::Mapped;
        Compositing::FrameCounters frameCounters;
        int presentations = 0;  // completed (Presented)
        bool pictureDrawn = false;
    };
    static bool Seen(const Followed& window) { return window.onDisplay && window.pictureDrawn; }
    bool FrameDrawnListed();
    void CheckOnDisplay(unsigned long xid, Followed& window);
    void Presented(unsigned long xid, Followed& window);
    void PictureDrawn(Followed& window);
    Followed* Find(unsigned long window);

    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    HandOverAtoms atoms_;
    Milliseconds bound_ = kBound;
    Compositing compositing_;
    // Whether the window manager lists _NET_WM_FRAME_DRAWN, as last read.
    std::optional<bool> frameDrawnListed_;
    std::map<unsigned long, Followed> followed_;
    struct Retiring {
        unsigned long xid;
        TimePoint until;
    };
    std::vector<Retiring> retiring_;
};

}  // namespace vanishio::x11
