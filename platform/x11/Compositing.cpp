/*
 * Chooses how to learn that a new window's picture is on the screen, and carries out the two
 * extension protocols behind that choice. Prepare loads the libraries and asks the server about
 * both extensions; sync_ and presentOpcode_ keep the answers. SignalForNewWindow then picks a
 * signal. For a drawn frame, MarkFirstFrame and later FirstFrameDone drive the counters; for a
 * presentation, WatchPresentations comes before PresentAgain, and PresentedWindow picks the
 * completions out of the events.
 */
#include "platform/x11/Compositing.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xpresent.h>
#include <X11/extensions/sync.h>

#include <string>

#include "platform/SharedLibrary.h"
#include "platform/x11/Properties.h"

namespace vanishio::x11 {

namespace {

XSyncValue ValueOf(std::uint64_t n) {
    return {.hi = static_cast<int>(n >> 32), .lo = static_cast<unsigned>(n & 0xFFFFFFFFu)};
}

}  // namespace

// The SYNC extension's calls (libXext) and the Present extension's
// (libXpresent, which brings libXfixes, libXrandr and libXrender along),
// opened when the desktop prepares for its second window: nothing of them
// is needed before the splash is up. A call not found is an extension not
// had.
struct Compositing::Calls {
    // Declared first, because members are initialised in order and each Find below needs its
    // library.
    SharedLibrary ext{"libXext.so.6"}, present{"libXpresent.so.1"};
    decltype(&XSyncQueryExtension) syncQueryExtension = ext.Find<decltype(XSyncQueryExtension)>("XSyncQueryExtension");
    decltype(&XSyncInitialize) syncInitialize = ext.Find<decltype(XSyncInitialize)>("XSyncInitialize");
    decltype(&XSyncCreateCounter) createCounter = ext.Find<decltype(XSyncCreateCounter)>("XSyncCreateCounter");
    decltype(&XSyncSetCounter) setCounter = ext.Find<decltype(XSyncSetCounter)>("XSyncSetCounter");
    decltype(&XSyncDestroyCounter) destroyCounter = ext.Find<decltype(XSyncDestroyCounter)>("XSyncDestroyCounter");
    decltype(&XPresentQueryExtension) presentQueryExtension =
        present.Find<decltype(XPresentQueryExtension)>("XPresentQueryExtension");
    decltype(&XPresentSelectInput) selectInput = present.Find<decltype(XPresentSelectInput)>("XPresentSelectInput");
    decltype(&XPresentPixmap) presentPixmap = present.Find<decltype(XPresentPixmap)>("XPresentPixmap");

    // All or nothing: with one call absent the extension counts as not had, so the pointers need
    // no check of their own later.
    bool Sync() const { return syncQueryExtension && syncInitialize && createCounter && setCounter && destroyCounter; }
    bool Present() const { return presentQueryExtension && selectInput && presentPixmap; }
};

// Defaulted here, where Calls is complete; the unique_ptr to it could not be destroyed from the
// header.
Compositing::Compositing() = default;
Compositing::Compositing(Display* display, int screen) : display_(display), screen_(screen) {}
Compositing::Compositing(Compositing&&) noexcept = default;
Compositing& Compositing::operator=(Compositing&&) noexcept = default;
Compositing::~Compositing() = default;

void Compositing::Prepare() {
    if (!calls_) calls_ = std::make_unique<Calls>();
    // On screen 0 the name is _NET_WM_CM_S0. Passing False has the server create the atom if it is
    // absent, and a later Prepare skips the request.
    if (!selection_) selection_ = XInternAtom(display_, ("_NET_WM_CM_S" + std::to_string(screen_)).c_str(), False);
    SyncReady();
    PresentReady();
}

FirstPictureSignal Compositing::SignalForNewWindow(bool frameDrawnListed) {
    Prepare();
    // A compositor owns this selection while it runs, so no owner means none. It is asked anew
    // each time, since a compositor can come and go.
    if (XGetSelectionOwner(display_, selection_) == 0) return FirstPictureSignal::Mapped;
    if (frameDrawnListed && SyncReady()) return FirstPictureSignal::FrameDrawn;
    if (PresentReady()) return FirstPictureSignal::Presented;
    return FirstPictureSignal::Mapped;
}

bool Compositing::SyncReady() {
    if (!sync_) {
        int events = 0, errors = 0, major = 0, minor = 0;
        // The order matters: Sync() vouches for the pointers that the next two terms call. A
        // failure is remembered too and not asked again.
        sync_ = calls_->Sync() && calls_->syncQueryExtension(display_, &events, &errors) &&
                calls_->syncInitialize(display_, &major, &minor);
    }
    return *sync_;
}

bool Compositing::PresentReady() {
    if (!presentOpcode_) {
        int opcode = 0, events = 0, errors = 0;
        presentOpcode_ =
            calls_->Present() && calls_->presentQueryExtension(display_, &opcode, &events, &errors) ? opcode : 0;
    }
    return *presentOpcode_ != 0;
}

// Only for use once SyncReady has said yes, as calls_ and its pointers go unchecked here. The
// extended counter starts at 1, odd for a frame in the making; FirstFrameDone sets it to 2.
Compositing::FrameCounters Compositing::MarkFirstFrame(unsigned long window, unsigned long counterProperty) {
    FrameCounters counters{
        {display_, calls_->createCounter(display_, ValueOf(0)), calls_->destroyCounter},
        {display_, calls_->createCounter(display_, ValueOf(kFirstFrameBegun)), calls_->destroyCounter}};
    SetCardinals(display_, window, counterProperty, XA_CARDINAL, {counters.basic.get(), counters.extended.get()});
    return counters;
}

void Compositing::FirstFrameDone(const FrameCounters& counters) {
    if (counters.extended) calls_->setCounter(display_, counters.extended.get(), ValueOf(kFirstFrameDone));
}

void Compositing::WatchPresentations(unsigned long window) {
    if (presentOpcode_ && *presentOpcode_) calls_->selectInput(display_, window, PresentCompleteNotifyMask);
}

void Compositing::PresentAgain(unsigned long window, unsigned long pixmap) {
    if (!presentOpcode_ || !*presentOpcode_) return;
    calls_->presentPixmap(display_, window, pixmap, 0, 0, 0, 0, 0, 0, 0, 0, PresentOptionNone, 0, 0, 0, nullptr, 0);
}

std::optional<unsigned long> Compositing::PresentedWindow(XEvent& event) const {
    if (event.type != GenericEvent || !presentOpcode_ || event.xcookie.extension != *presentOpcode_)
        return std::nullopt;
    // Data fetched here must be freed, so from now on the window is copied out and the return
    // waits for XFreeEventData.
    if (!XGetEventData(display_, &event.xcookie)) return std::nullopt;
    std::optional<unsigned long> window;
    if (event.xcookie.evtype == PresentCompleteNotify) {
        const auto* complete = static_cast<const XPresentCompleteNotifyEvent*>(event.xcookie.data);
        // Completions of plain frame-count notifications come as the same event type and are
        // passed over.
        if (complete->kind == PresentCompleteKindPixmap) window = complete->window;
    }
    XFreeEventData(display_, &event.xcookie);
    return window;
}

}  // namespace vanishio::x11
