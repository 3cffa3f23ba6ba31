/*
 * Picks the signal that tells when a new window's picture is on screen, and makes the X requests
 * each signal needs. The frame-drawn way goes through MarkFirstFrame and then FirstFrameDone; the
 * Present way through WatchPresentations, PresentAgain and, for the events that come back,
 * PresentedWindow. The extension answers are cached on first asking, and the Present methods do
 * nothing until that answer is there.
 */
#include "platform/x11/Compositing.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xpresent.h>
#include <X11/extensions/sync.h>

#include <string>

#include "platform/x11/Properties.h"

namespace vanishio::x11 {

namespace {

int DestroyCounter(Display* display, unsigned long counter) { return XSyncDestroyCounter(display, counter); }

XSyncValue ValueOf(std::uint64_t n) {
    XSyncValue value;
    // XSync splits the number into an unsigned low half and a signed high half: 2 becomes low 2,
    // high 0.
    XSyncIntsToValue(&value, static_cast<unsigned>(n & 0xFFFFFFFFu), static_cast<int>(n >> 32));
    return value;
}

}  // namespace

Compositing::Compositing(Display* display, int screen) : display_(display), screen_(screen) {}

void Compositing::Prepare() {
    if (!selection_) selection_ = XInternAtom(display_, ("_NET_WM_CM_S" + std::to_string(screen_)).c_str(), False);
    SyncReady();
    PresentReady();
}

FirstPictureSignal Compositing::SignalForNewWindow(bool frameDrawnListed) {
    Prepare();
    // Asked afresh for each window, because a compositor can start or quit while the program runs.
    if (XGetSelectionOwner(display_, selection_) == 0) return FirstPictureSignal::Mapped;
    if (frameDrawnListed && SyncReady()) return FirstPictureSignal::FrameDrawn;
    if (PresentReady()) return FirstPictureSignal::Presented;
    return FirstPictureSignal::Mapped;
}

bool Compositing::SyncReady() {
    if (!sync_) {
        int events = 0, errors = 0, major = 0, minor = 0;
        // XSyncInitialize has to precede other SYNC requests, so the extension counts as ready
        // only when both calls succeed.
        sync_ = XSyncQueryExtension(display_, &events, &errors) && XSyncInitialize(display_, &major, &minor);
    }
    return *sync_;
}

bool Compositing::PresentReady() {
    if (!presentOpcode_) {
        int opcode = 0, events = 0, errors = 0;
        // Extension opcodes are never 0, which leaves 0 free to record that the server was asked
        // and has no Present.
        presentOpcode_ = XPresentQueryExtension(display_, &opcode, &events, &errors) ? opcode : 0;
    }
    return *presentOpcode_ != 0;
}

Compositing::FrameCounters Compositing::MarkFirstFrame(unsigned long window, unsigned long counterProperty) {
    FrameCounters counters{{display_, XSyncCreateCounter(display_, ValueOf(0)), DestroyCounter},
                           {display_, XSyncCreateCounter(display_, ValueOf(kFirstFrameBegun)), DestroyCounter}};
    // The order matters: the protocol reads the first value as the basic counter and the second as
    // the extended one.
    SetCardinals(display_, window, counterProperty, XA_CARDINAL, {counters.basic.get(), counters.extended.get()});
    return counters;
}

void Compositing::FirstFrameDone(const FrameCounters& counters) {
    // Moves the extended counter from 1 to 2, from odd to even, which ends the frame.
    // CountsFirstFrame then accepts a message carrying low 2, high 0.
    if (counters.extended) XSyncSetCounter(display_, counters.extended.get(), ValueOf(kFirstFrameDone));
}

void Compositing::WatchPresentations(unsigned long window) {
    if (presentOpcode_ && *presentOpcode_) XPresentSelectInput(display_, window, PresentCompleteNotifyMask);
}

void Compositing::PresentAgain(unsigned long window, unsigned long pixmap) {
    if (!presentOpcode_ || !*presentOpcode_) return;
    // No valid or update region means the whole pixmap, and a zero target means no particular
    // frame is waited for.
    XPresentPixmap(display_, window, pixmap, 0, 0, 0, 0, 0, 0, 0, 0, PresentOptionNone, 0, 0, 0, nullptr, 0);
}

std::optional<unsigned long> Compositing::PresentedWindow(XEvent& event) const {
    if (event.type != GenericEvent || !presentOpcode_ || event.xcookie.extension != *presentOpcode_)
        return std::nullopt;
    if (!XGetEventData(display_, &event.xcookie)) return std::nullopt;
    std::optional<unsigned long> window;
    if (event.xcookie.evtype == PresentCompleteNotify) {
        const auto* complete = static_cast<const XPresentCompleteNotifyEvent*>(event.xcookie.data);
        // Completions also come for plain notify requests, which put no picture on the window, so
        // only the pixmap kind counts.
        if (complete->kind == PresentCompleteKindPixmap) window = complete->window;
    }
    XFreeEventData(display_, &event.xcookie);
    return window;
}

}  // namespace vanishio::x11
