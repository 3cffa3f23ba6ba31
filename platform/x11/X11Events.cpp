// What the X server sends, turned into the desktop's input; everything else it
// says (the window manager's frames and pings, the desktop's resources and
// settings manager, the keys held) is handled here on the way.
//
// Keys: a key press is reported once, when the key goes down while one of
// the program's windows has the keyboard. Its auto-repeats are not (with
// detectable auto-repeat they are presses without a release between), nor is
// anything of a key that was already down when the window got the keyboard:
// the KeymapNotify that follows each FocusIn says which those are. So a key
// held on one screen does not press the button of the next.

#include "platform/x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/x11/Properties.h"

namespace vanishio {

namespace {

PointerButton ButtonOf(unsigned int button) {
    switch (button) {
    case Button1: return PointerButton::Left;
    case Button2: return PointerButton::Middle;
    case Button3: return PointerButton::Right;
    default: return PointerButton::Other;
    }
}

Key KeyOf(XKeyEvent& event) {
    switch (XLookupKeysym(&event, 0)) {
    case XK_space: return Key::Space;
    case XK_Return:
    case XK_KP_Enter: return Key::Enter;
    default: return Key::Other;
    }
}

}  // namespace

std::optional<InputEvent> X11Desktop::Translate(Event& wrapped) {
    XEvent& event = wrapped.x;
    if (std::optional<std::optional<InputEvent>> desktop = TranslateDesktopEvent(wrapped)) return *desktop;
    const auto [id, window] = FindByXid(event.xany.window);
    if (!window) return std::nullopt;  // gone, or not ours
    return TranslateWindowEvent(wrapped, id, *window);
}

// Events that are not about one of the windows themselves: the window
// manager coming or going, the desktop's resources, a frame probe's answer,
// the keys held, a frame around a window mapped. Empty when the event is
// none of these.
std::optional<std::optional<InputEvent>> X11Desktop::TranslateDesktopEvent(Event& wrapped) {
    XEvent& event = wrapped.x;
    const Connection::Atoms& a = *x_->atoms;
    constexpr std::optional<InputEvent> kHandled;

    // A window manager that comes or goes is looked for afresh.
    if ((event.type == PropertyNotify && event.xproperty.window == x_->root &&
         event.xproperty.atom == a._NET_SUPPORTING_WM_CHECK) ||
        (event.type == DestroyNotify && event.xdestroywindow.window == windowManagerCheck_ && windowManagerCheck_)) {
        windowManager_.reset();
        windowManagerCheck_ = 0;
        return kHandled;
    }
    if (event.type == PropertyNotify && event.xproperty.window == x_->root) {
        if (event.xproperty.atom == a._NET_SUPPORTED) frameDrawnListed_.reset();
        if (event.xproperty.atom != a.RESOURCE_MANAGER) return kHandled;
        ReloadResources();
        return InputEvent{.kind = InputKind::SchemeChanged, .time = Now()};
    }
    // A settings manager that starts (announced on the root), changes its
    // settings or goes; reported only where its density counts.
    const bool newManager = event.type == ClientMessage && event.xclient.window == x_->root &&
                            event.xclient.message_type == a.MANAGER && event.xclient.format == 32 &&
                            static_cast<Atom>(event.xclient.data.l[1]) == a._XSETTINGS_S;
    const bool managerChanged =
        xsettingsOwner_ && ((event.type == PropertyNotify && event.xproperty.window == xsettingsOwner_ &&
                             event.xproperty.atom == a._XSETTINGS_SETTINGS) ||
                            (event.type == DestroyNotify && event.xdestroywindow.window == xsettingsOwner_));
    if (newManager || managerChanged) {
        if (resources_.dpi) {
            xsettingsRead_ = false;  // read again once the resources no longer give it
            return kHandled;
        }
        const int before = Dpi();
        ReloadXSettings();
        if (Dpi() == before) return kHandled;
        return InputEvent{.kind = InputKind::SchemeChanged, .time = Now()};
    }

    if (event.type == PropertyNotify && event.xproperty.atom == a._NET_FRAME_EXTENTS)
        if (auto kind = frames_.TakeProbe(event.xproperty.window)) {
            if (!frames_.Known(*kind))
                if (auto frame = ReadFrameExtents(event.xproperty.window)) frames_.Learn(*kind, *frame);
            XDestroyWindow(x_->d(), event.xproperty.window);
            return kHandled;
        }

    if (const auto presented = compositing_.PresentedWindow(event)) {
        if (const auto [id, window] = FindByXid(*presented); window) Presented(*window);
        return kHandled;
    }

    // Its window field means nothing; it follows the FocusIn it belongs to.
    if (event.type == KeymapNotify) {
        keysDown_.reset();
        for (std::size_t code = 0; code < keysDown_.size(); ++code)
            if (event.xkeymap.key_vector[code / 8] & (1 << (code % 8))) keysDown_.set(code);
        return kHandled;
    }

    // The window manager's windows around one of ours.
    if ((event.type == MapNotify && event.xmap.event == event.xmap.window) ||
        (event.type == ConfigureNotify && event.xconfigure.event == event.xconfigure.window))
        for (auto& [id, window] : windows_) {
            if (window.holder != event.xany.window && window.outerHolder != event.xany.window) continue;
            if (event.type == MapNotify) CheckOnDisplay(window);
            if (!window.frameAnnounced && event.xany.window == window.outerHolder)
                if (auto frame = FrameFromGeometry(window)) FrameSeen(window, *frame);
            return kHandled;
        }
    return std::nullopt;
}

std::optional<InputEvent> X11Desktop::TranslateWindowEvent(Event& wrapped, WindowId id, WindowState& window) {
    XEvent& event = wrapped.x;
    Display* d = x_->d();
    const Connection::Atoms& a = *x_->atoms;
    InputEvent input{.window = id, .time = Now()};

    switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
        input.kind = event.type == ButtonPress ? InputKind::PointerPress : InputKind::PointerRelease;
        input.x = event.xbutton.x;
        input.y = event.xbutton.y;
        input.button = ButtonOf(event.xbutton.button);
        return input;
    case MotionNotify:
        input.kind = InputKind::PointerMotion;
        input.x = event.xmotion.x;
        input.y = event.xmotion.y;
        return input;
    case KeyPress:
        if (keysDown_.test(event.xkey.keycode)) return std::nullopt;  // a repeat, or held from before
        keysDown_.set(event.xkey.keycode);
        input.kind = InputKind::KeyDown;
        input.key = KeyOf(event.xkey);
        return input;
    case KeyRelease: {
        input.kind = InputKind::KeyUp;
        input.key = KeyOf(event.xkey);
        // Without detectable auto-repeat the server sends a release and a
        // press with the same time for every repeat: neither is real.
        if (XEventsQueued(d, QueuedAfterReading) > 0) {
            XEvent next;
            XPeekEvent(d, &next);
            if (next.type == KeyPress && next.xkey.keycode == event.xkey.keycode && next.xkey.time == event.xkey.time &&
                next.xkey.window == event.xkey.window) {
                XNextEvent(d, &next);
                return std::nullopt;
            }
        }
        keysDown_.reset(event.xkey.keycode);
        return input;
    }
    case MapNotify:
        // The window manager has read its counters: its first frame is done.
        if (event.xmap.window == window.xid) compositing_.FirstFrameDone(window.frameCounters);
        if (event.xmap.window == window.xid) CheckOnDisplay(window);
        if (window.xid == startup_.Window()) CompleteStartup();  // the first window is on the display
        return std::nullopt;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.mode != NotifyNormal && event.xfocus.mode != NotifyWhileGrabbed) return std::nullopt;
        if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) return std::nullopt;
        input.kind = event.type == FocusIn ? InputKind::Activated : InputKind::Deactivated;
        return input;
    case ClientMessage:
        if (event.xclient.message_type == a._NET_WM_FRAME_DRAWN && event.xclient.format == 32 &&
            window.firstPicture == x11::FirstPictureSignal::FrameDrawn &&
            x11::Compositing::CountsFirstFrame(event.xclient.data.l[0], event.xclient.data.l[1])) {
            PictureDrawn(window);
            return std::nullopt;
        }
        if (event.xclient.message_type != a.WM_PROTOCOLS || event.xclient.format != 32) return std::nullopt;
        if (static_cast<Atom>(event.xclient.data.l[0]) == a.WM_DELETE_WINDOW) {
            input.kind = InputKind::CloseRequest;
            return input;
        }
        if (static_cast<Atom>(event.xclient.data.l[0]) == a._NET_WM_PING) {
            XEvent reply = event;
            reply.xclient.window = x_->root;
            XSendEvent(d, x_->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
            XFlush(d);
        }
        return std::nullopt;
    case PropertyNotify:
        if (event.xproperty.atom == a._NET_FRAME_EXTENTS)
            if (auto frame = ReadFrameExtents(window.xid)) {
                window.frameAnnounced = true;
                FrameSeen(window, *frame);
            }
        return std::nullopt;
    case ReparentNotify:
        if (event.xreparent.window != window.xid) return std::nullopt;
        // Into a frame of the window manager's: until the frame is
        // announced, its geometry tells what it is, as it is mapped and moved.
        FollowFrame(window, event.xreparent.parent);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace vanishio
