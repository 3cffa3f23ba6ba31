// What the X server sends, turned into the desktop's input; everything else it
// says (the window manager's frames and pings, the desktop's resources and
// settings manager, the compositor's word, the keys held) is handled here on
// the way. One handler for each type of event, found in a table by the type.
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

#include <array>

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

namespace {

constexpr std::optional<InputEvent> kNothing;

}  // namespace

std::optional<InputEvent> X11Desktop::Translate(ServerEvent& event) {
    using Handler = std::optional<InputEvent> (X11Desktop::*)(ServerEvent&);
    static constexpr auto kHandlers = [] {
        std::array<Handler, LASTEvent> table{};
        table[ButtonPress] = table[ButtonRelease] = &X11Desktop::OnButton;
        table[MotionNotify] = &X11Desktop::OnMotion;
        table[KeyPress] = &X11Desktop::OnKeyPress;
        table[KeyRelease] = &X11Desktop::OnKeyRelease;
        table[FocusIn] = table[FocusOut] = &X11Desktop::OnFocus;
        table[KeymapNotify] = &X11Desktop::OnKeymap;
        table[MapNotify] = &X11Desktop::OnMap;
        table[ConfigureNotify] = &X11Desktop::OnConfigure;
        table[ReparentNotify] = &X11Desktop::OnReparent;
        table[DestroyNotify] = &X11Desktop::OnDestroy;
        table[PropertyNotify] = &X11Desktop::OnProperty;
        table[ClientMessage] = &X11Desktop::OnClientMessage;
        table[GenericEvent] = &X11Desktop::OnGeneric;
        return table;
    }();
    const int type = event.x.type;
    if (type < 0 || type >= LASTEvent || !kHandlers[static_cast<std::size_t>(type)]) return kNothing;
    return (this->*kHandlers[static_cast<std::size_t>(type)])(event);
}

std::optional<InputEvent> X11Desktop::OnButton(ServerEvent& wrapped) {
    const XButtonEvent& event = wrapped.x.xbutton;
    const auto [id, window] = FindByXid(event.window);
    if (!window) return kNothing;
    return InputEvent{.kind = event.type == ButtonPress ? InputKind::PointerPress : InputKind::PointerRelease,
                      .window = id,
                      .x = event.x,
                      .y = event.y,
                      .button = ButtonOf(event.button),
                      .time = Now()};
}

std::optional<InputEvent> X11Desktop::OnMotion(ServerEvent& wrapped) {
    const XMotionEvent& event = wrapped.x.xmotion;
    const auto [id, window] = FindByXid(event.window);
    if (!window) return kNothing;
    return InputEvent{.kind = InputKind::PointerMotion, .window = id, .x = event.x, .y = event.y, .time = Now()};
}

std::optional<InputEvent> X11Desktop::OnKeyPress(ServerEvent& wrapped) {
    XKeyEvent& event = wrapped.x.xkey;
    const auto [id, window] = FindByXid(event.window);
    if (!window || keysDown_.test(event.keycode)) return kNothing;  // a repeat, or held from before
    keysDown_.set(event.keycode);
    return InputEvent{.kind = InputKind::KeyDown, .window = id, .key = KeyOf(event), .time = Now()};
}

std::optional<InputEvent> X11Desktop::OnKeyRelease(ServerEvent& wrapped) {
    XKeyEvent& event = wrapped.x.xkey;
    const auto [id, window] = FindByXid(event.window);
    if (!window) return kNothing;
    // Without detectable auto-repeat the server sends a release and a press
    // with the same time for every repeat: neither is real.
    Display* d = connection_->display();
    if (XEventsQueued(d, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(d, &next);
        if (next.type == KeyPress && next.xkey.keycode == event.keycode && next.xkey.time == event.time &&
            next.xkey.window == event.window) {
            XNextEvent(d, &next);
            return kNothing;
        }
    }
    keysDown_.reset(event.keycode);
    return InputEvent{.kind = InputKind::KeyUp, .window = id, .key = KeyOf(event), .time = Now()};
}

std::optional<InputEvent> X11Desktop::OnFocus(ServerEvent& wrapped) {
    const XFocusChangeEvent& event = wrapped.x.xfocus;
    const auto [id, window] = FindByXid(event.window);
    if (!window) return kNothing;
    if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed) return kNothing;
    if (event.detail == NotifyPointer || event.detail == NotifyInferior) return kNothing;
    return InputEvent{
        .kind = event.type == FocusIn ? InputKind::Activated : InputKind::Deactivated, .window = id, .time = Now()};
}

// Its window field means nothing; it follows the FocusIn it belongs to.
std::optional<InputEvent> X11Desktop::OnKeymap(ServerEvent& wrapped) {
    const XKeymapEvent& event = wrapped.x.xkeymap;
    keysDown_.reset();
    for (std::size_t code = 0; code < keysDown_.size(); ++code)
        if (event.key_vector[code / 8] & (1 << (code % 8))) keysDown_.set(code);
    return kNothing;
}

// One of the windows, or a frame window around one, mapped.
std::optional<InputEvent> X11Desktop::OnMap(ServerEvent& wrapped) {
    const XMapEvent& event = wrapped.x.xmap;
    if (event.event != event.window) return kNothing;
    if (const auto client = placement_.FrameWindowChanged(event.window)) {
        if (const auto [id, window] = FindByXid(*client); window) CheckOnDisplay(*window);
        return kNothing;
    }
    const auto [id, window] = FindByXid(event.window);
    if (!window) return kNothing;
    // The window manager has read its counters: its first frame is done.
    compositing_.FirstFrameDone(window->frameCounters);
    CheckOnDisplay(*window);
    if (window->xid == startup_.Window()) CompleteStartup();  // the first window is on the display
    return kNothing;
}

std::optional<InputEvent> X11Desktop::OnConfigure(ServerEvent& wrapped) {
    const XConfigureEvent& event = wrapped.x.xconfigure;
    if (event.event == event.window) (void)placement_.FrameWindowChanged(event.window);
    return kNothing;
}

std::optional<InputEvent> X11Desktop::OnReparent(ServerEvent& wrapped) {
    const XReparentEvent& event = wrapped.x.xreparent;
    if (event.event == event.window) placement_.Reparented(event.window, event.parent);
    return kNothing;
}

// A window manager or a settings manager gone.
std::optional<InputEvent> X11Desktop::OnDestroy(ServerEvent& wrapped) {
    const XDestroyWindowEvent& event = wrapped.x.xdestroywindow;
    if (windowManagerCheck_ && event.window == windowManagerCheck_) WindowManagerChanged();
    if (xsettingsOwner_ && event.window == xsettingsOwner_) return SettingsManagerChanged();
    return kNothing;
}

std::optional<InputEvent> X11Desktop::OnProperty(ServerEvent& wrapped) {
    const XPropertyEvent& event = wrapped.x.xproperty;
    const Connection::Atoms& a = *connection_->atoms;
    if (event.window == connection_->root) {
        if (event.atom == a._NET_SUPPORTING_WM_CHECK) WindowManagerChanged();
        if (event.atom == a._NET_SUPPORTED) frameDrawnListed_.reset();
        if (event.atom != a.RESOURCE_MANAGER) return kNothing;
        ReloadResources();
        return InputEvent{.kind = InputKind::SchemeChanged, .time = Now()};
    }
    if (xsettingsOwner_ && event.window == xsettingsOwner_ && event.atom == a._XSETTINGS_SETTINGS)
        return SettingsManagerChanged();
    if (event.atom == a._NET_FRAME_EXTENTS && !placement_.ProbeAnswered(event.window))
        placement_.FrameAnnounced(event.window);
    return kNothing;
}

std::optional<InputEvent> X11Desktop::OnClientMessage(ServerEvent& wrapped) {
    XClientMessageEvent& event = wrapped.x.xclient;
    const Connection::Atoms& a = *connection_->atoms;
    if (event.format != 32) return kNothing;
    // A settings manager that starts, announced on the root.
    if (event.window == connection_->root && event.message_type == a.MANAGER &&
        static_cast<Atom>(event.data.l[1]) == a._XSETTINGS_S)
        return SettingsManagerChanged();
    const auto [id, window] = FindByXid(event.window);
    if (!window) return kNothing;
    if (event.message_type == a._NET_WM_FRAME_DRAWN) {
        if (window->firstPicture == x11::FirstPictureSignal::FrameDrawn &&
            x11::Compositing::CountsFirstFrame(event.data.l[0], event.data.l[1]))
            PictureDrawn(*window);
        return kNothing;
    }
    if (event.message_type != a.WM_PROTOCOLS) return kNothing;
    if (static_cast<Atom>(event.data.l[0]) == a.WM_DELETE_WINDOW)
        return InputEvent{.kind = InputKind::CloseRequest, .window = id, .time = Now()};
    if (static_cast<Atom>(event.data.l[0]) == a._NET_WM_PING) {
        Display* d = connection_->display();
        XEvent reply = wrapped.x;
        reply.xclient.window = connection_->root;
        XSendEvent(d, connection_->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
        XFlush(d);
    }
    return kNothing;
}

// Of the extensions', only the Present extension's completions are asked for.
std::optional<InputEvent> X11Desktop::OnGeneric(ServerEvent& wrapped) {
    if (const auto presented = compositing_.PresentedWindow(wrapped.x))
        if (const auto [id, window] = FindByXid(*presented); window) Presented(*window);
    return kNothing;
}

// A window manager that comes or goes is looked for afresh.
void X11Desktop::WindowManagerChanged() {
    windowManager_.reset();
    windowManagerCheck_ = 0;
}

// A settings manager that starts, changes its settings or goes; reported
// only where its density counts.
std::optional<InputEvent> X11Desktop::SettingsManagerChanged() {
    if (resources_.dpi) {
        xsettingsRead_ = false;  // read again once the resources no longer give it
        return kNothing;
    }
    const int before = Dpi();
    ReloadXSettings();
    if (Dpi() == before) return kNothing;
    return InputEvent{.kind = InputKind::SchemeChanged, .time = Now()};
}

}  // namespace vanishio
