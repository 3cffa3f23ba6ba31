#include "platform/x11/HandOver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/x11/Properties.h"

namespace vanishio::x11 {

HandOver::HandOver(Display* display, unsigned long root, int screen, HandOverAtoms atoms, Milliseconds bound)
    : display_(display), root_(root), atoms_(atoms), bound_(bound), compositing_(display, screen) {}

void HandOver::Prepare() {
    compositing_.Prepare();
    FrameDrawnListed();
}

bool HandOver::FrameDrawnListed() {
    if (!frameDrawnListed_) {
        const auto supported = ReadCardinals(display_, root_, atoms_.supported, XA_ATOM, 4096);
        frameDrawnListed_ = std::ranges::find(supported, atoms_.frameDrawn) != supported.end();
    }
    return *frameDrawnListed_;
}

HandOver::Followed* HandOver::Find(unsigned long window) {
    const auto it = followed_.find(window);
    return it == followed_.end() ? nullptr : &it->second;
}

void HandOver::Follow(unsigned long window) {
    Followed state;
    if (!followed_.empty()) state.firstPicture = compositing_.SignalForNewWindow(FrameDrawnListed());
    if (state.firstPicture == FirstPictureSignal::FrameDrawn)
        state.frameCounters = compositing_.MarkFirstFrame(window, atoms_.syncRequestCounter);
    followed_[window] = std::move(state);
}

void HandOver::Shown(unsigned long window) {
    if (Followed* state = Find(window)) state->shown = true;
}

void HandOver::Pictured(unsigned long window, unsigned long pixmap) {
    if (Followed* state = Find(window)) state->picture = pixmap;
}

void HandOver::Retire(unsigned long window) {
    followed_.erase(window);
    const bool nextUnseen =
        std::ranges::any_of(followed_, [](const auto& other) { return other.second.shown && !Seen(other.second); });
    if (nextUnseen) {
        retiring_.push_back({window, Clock::now() + bound_});
    } else {
        XDestroyWindow(display_, window);
        if (followed_.empty()) DestroyRetiring();
    }
}

void HandOver::Mapped(unsigned long window) {
    Followed* state = Find(window);
    if (!state) return;
    // The window manager has read its counters: its first frame is done.
    compositing_.FirstFrameDone(state->frameCounters);
    CheckOnDisplay(window, *state);
}

void HandOver::HolderMapped(unsigned long window) {
    if (Followed* state = Find(window)) CheckOnDisplay(window, *state);
}

void HandOver::CheckOnDisplay(unsigned long xid, Followed& window) {
    XWindowAttributes attrs{};
    if (window.onDisplay || !XGetWindowAttributes(display_, xid, &attrs) || attrs.map_state != IsViewable) return;
    window.onDisplay = true;
    switch (window.firstPicture) {
    case FirstPictureSignal::Mapped: window.pictureDrawn = true; break;
    case FirstPictureSignal::Presented:
        if (window.picture) {
            compositing_.WatchPresentations(xid);
            compositing_.PresentAgain(xid, window.picture);
        } else {
            window.pictureDrawn = true;  // nothing to draw: the map is all there is
        }
        break;
    case FirstPictureSignal::FrameDrawn: break;
    }
    if (Seen(window)) DestroyRetiring();
    XFlush(display_);
}

void HandOver::FrameDrawn(unsigned long window, long low, long high) {
    Followed* state = Find(window);
    if (state && state->firstPicture == FirstPictureSignal::FrameDrawn && Compositing::CountsFirstFrame(low, high))
        PictureDrawn(*state);
}

void HandOver::ExtensionEvent(XEvent& event) {
    if (const auto presented = compositing_.PresentedWindow(event))
        if (Followed* state = Find(*presented)) Presented(*presented, *state);
}

// Xwayland completes a presentation on a clock of its own until the
// compositor has drawn the window once, so one completion may come before the
// picture is on the screen; the next one is a frame of the compositor's later.
void HandOver::Presented(unsigned long xid, Followed& window) {
    if (window.pictureDrawn) return;
    if (++window.presentations < Compositing::kPresentationsUntilDrawn) {
        compositing_.PresentAgain(xid, window.picture);
        XFlush(display_);
        return;
    }
    PictureDrawn(window);
}

void HandOver::PictureDrawn(Followed& window) {
    window.pictureDrawn = true;
    if (Seen(window)) DestroyRetiring();
    XFlush(display_);
}

std::optional<TimePoint> HandOver::NextDue() const {
    std::optional<TimePoint> due;
    for (const Retiring& window : retiring_)
        if (!due || window.until < *due) due = window.until;
    return due;
}

void HandOver::RetireDue(TimePoint now) {
    std::erase_if(retiring_, [&](const Retiring& window) {
        if (window.until > now) return false;
        XDestroyWindow(display_, window.xid);
        return true;
    });
}

void HandOver::DestroyRetiring() {
    for (const Retiring& window : retiring_) XDestroyWindow(display_, window.xid);
    retiring_.clear();
}

}  // namespace vanishio::x11
