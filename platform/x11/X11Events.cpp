/*
 * Turns one X event at a time into at most one InputEvent, or into a call on the part of the
 * desktop that keeps the matching state. Route picks the handler by type; a handler for input asks
 * IdOf for the window's id, and an id of 0 drops the event, since the window is not one of the
 * desktop's. Handlers keep no state of their own: what must outlast an event goes into the
 * X11Desktop passed in, such as latestInputTime_. Input is stamped with the desktop's own clock,
 * not the server's time.
 */
#include "platform/x11/X11Events.h"

#include <X11/Xatom.h>

#include <array>

namespace vanishio {

namespace {

// The empty answer: the event was dropped or dealt with here, and the caller has no input to
// deliver.
constexpr std::optional<InputEvent> kNothing;

// X reports wheel steps as presses of buttons 4 and 5; they come out as Other, like any further
// button.
PointerButton ButtonOf(unsigned int button) {
    switch (button) {
    case Button1: return PointerButton::Left;
    case Button2: return PointerButton::Middle;
    case Button3: return PointerButton::Right;
    default: return PointerButton::Other;
    }
}

}  // namespace

// Serves ButtonRelease as well, which has the same layout, so the kind has to be read from
// event.type.
template <>
std::optional<InputEvent> X11Desktop::Events::On<ButtonPress>(X11Desktop& desktop, XEvent& wrapped) {
    const XButtonEvent& event = wrapped.xbutton;
    const WindowId id = desktop.IdOf(event.window);
    if (!id) return kNothing;
    // Kept in server time, which can't be compared with the Now() put into the InputEvent.
    desktop.latestInputTime_ = event.time;
    return InputEvent{.kind = event.type == ButtonPress ? InputKind::PointerPress : InputKind::PointerRelease,
                      .window = id,
                      .x = event.x,
                      .y = event.y,
                      .button = ButtonOf(event.button),
                      .time = desktop.Now()};
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<MotionNotify>(X11Desktop& desktop, XEvent& wrapped) {
    const XMotionEvent& event = wrapped.xmotion;
    const WindowId id = desktop.IdOf(event.window);
    if (!id) return kNothing;
    return InputEvent{
        .kind = InputKind::PointerMotion, .window = id, .x = event.x, .y = event.y, .time = desktop.Now()};
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<KeyPress>(X11Desktop& desktop, XEvent& event) {
    const WindowId id = desktop.IdOf(event.xkey.window);
    if (!id) return kNothing;
    // A press that Keyboard gives no key for ends here, before it can count as the latest input.
    const std::optional<Key> key = desktop.keyboard_.Pressed(event);
    if (!key) return kNothing;
    desktop.latestInputTime_ = event.xkey.time;
    return InputEvent{.kind = InputKind::KeyDown, .window = id, .key = *key, .time = desktop.Now()};
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<KeyRelease>(X11Desktop& desktop, XEvent& event) {
    const WindowId id = desktop.IdOf(event.xkey.window);
    if (!id) return kNothing;
    const std::optional<Key> key = desktop.keyboard_.Released(desktop.connection_->display(), event);
    if (!key) return kNothing;
    desktop.latestInputTime_ = event.xkey.time;
    return InputEvent{.kind = InputKind::KeyUp, .window = id, .key = *key, .time = desktop.Now()};
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<FocusIn>(X11Desktop& desktop, XEvent& wrapped) {
    const XFocusChangeEvent& event = wrapped.xfocus;
    const WindowId id = desktop.IdOf(event.window);
    if (!id) return kNothing;
    // A keyboard grab, such as a window manager's while it switches windows, sends focus events
    // with the modes NotifyGrab and NotifyUngrab though the focus itself has not moved. Passing
    // them on would report activations that did not happen.
    if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed) return kNothing;
    // NotifyPointer only says that the pointer is inside while the focus follows it, and
    // NotifyInferior that the focus moved between the window and a child of its own.
    if (event.detail == NotifyPointer || event.detail == NotifyInferior) return kNothing;
    desktop.accessibility_.Activated(id, event.type == FocusIn);
    return InputEvent{.kind = event.type == FocusIn ? InputKind::Activated : InputKind::Deactivated,
                      .window = id,
                      .time = desktop.Now()};
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<KeymapNotify>(X11Desktop& desktop, XEvent& event) {
    // No IdOf here: a KeymapNotify names no window, only the state of the keys.
    desktop.keyboard_.KeymapSeen(event);
    return kNothing;
}

// One of the windows, or a frame window around one, mapped.
template <>
std::optional<InputEvent> X11Desktop::Events::On<MapNotify>(X11Desktop& desktop, XEvent& wrapped) {
    const XMapEvent& event = wrapped.xmap;
    // The server reports a map to the window itself and to a parent that listens for its
    // children's; only the first kind, where both ids agree, is taken, so one map is not handled
    // twice.
    if (event.event != event.window) return kNothing;
    // Asked before IdOf, which knows only the desktop's own windows and would drop a frame window.
    if (const auto client = desktop.placement_.FrameWindowChanged(event.window)) {
        desktop.handOver_.HolderMapped(*client);
        return kNothing;
    }
    if (!desktop.IdOf(event.window)) return kNothing;
    desktop.handOver_.Mapped(event.window);
    if (event.window == desktop.startup_.Window()) desktop.CompleteStartup();  // the first window is on the display
    return kNothing;
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<ConfigureNotify>(X11Desktop& desktop, XEvent& wrapped) {
    const XConfigureEvent& event = wrapped.xconfigure;
    // Only a frame window's change matters here, and the client it belongs to is not needed: the
    // hand-over waits for maps, not for moves or sizes.
    if (event.event == event.window) (void)desktop.placement_.FrameWindowChanged(event.window);
    return kNothing;
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<ReparentNotify>(X11Desktop& desktop, XEvent& wrapped) {
    const XReparentEvent& event = wrapped.xreparent;
    if (event.event == event.window) desktop.placement_.Reparented(event.window, event.parent);
    return kNothing;
}

// A window manager or a settings manager gone.
template <>
std::optional<InputEvent> X11Desktop::Events::On<DestroyNotify>(X11Desktop& desktop, XEvent& wrapped) {
    const XDestroyWindowEvent& event = wrapped.xdestroywindow;
    // The id is 0 while no check window is known. The settings are asked below in either case.
    if (desktop.windowManagerCheck_ && event.window == desktop.windowManagerCheck_) desktop.WindowManagerChanged();
    if (desktop.settings_.WindowDestroyed(event.window))
        return InputEvent{.kind = InputKind::SchemeChanged, .time = desktop.Now()};
    return kNothing;
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<PropertyNotify>(X11Desktop& desktop, XEvent& wrapped) {
    const XPropertyEvent& event = wrapped.xproperty;
    const Connection::Atoms& a = *desktop.connection_->atoms;
    if (event.window == desktop.connection_->root) {
        if (event.atom == a._NET_SUPPORTING_WM_CHECK) desktop.WindowManagerChanged();
        if (event.atom == a._NET_SUPPORTED) desktop.handOver_.SupportedChanged();
    }
    // Root properties are offered to the settings too, so this comes before the root is turned
    // away below. SchemeChanged carries no window, as it concerns the whole desktop.
    if (desktop.settings_.PropertyChanged(event.window, event.atom))
        return InputEvent{.kind = InputKind::SchemeChanged, .time = desktop.Now()};
    if (event.window == desktop.connection_->root) return kNothing;
    // The probe gets the first say: an answer to it is used up there, and only extents set on
    // another window go on to FrameAnnounced.
    if (event.atom == a._NET_FRAME_EXTENTS && !desktop.placement_.ProbeAnswered(event.window))
        desktop.placement_.FrameAnnounced(event.window);
    return kNothing;
}

template <>
std::optional<InputEvent> X11Desktop::Events::On<ClientMessage>(X11Desktop& desktop, XEvent& wrapped) {
    XClientMessageEvent& event = wrapped.xclient;
    const Connection& x = *desktop.connection_;
    const Connection::Atoms& a = *x.atoms;
    // The data is read as longs below, which holds only for messages sent in 32-bit units.
    if (event.format != 32) return kNothing;
    // A selection's new owner (a settings manager that starts), announced on
    // the root.
    if (event.window == x.root && event.message_type == a.MANAGER) {
        // In a MANAGER message l[1] is the selection that was taken; l[0] is a timestamp.
        if (desktop.settings_.OwnerAnnounced(static_cast<Atom>(event.data.l[1])))
            return InputEvent{.kind = InputKind::SchemeChanged, .time = desktop.Now()};
        return kNothing;
    }
    const WindowId id = desktop.IdOf(event.window);
    if (!id) return kNothing;
    if (event.message_type == a._NET_WM_FRAME_DRAWN) {
        // The two values are the low and the high half of the frame's counter.
        desktop.handOver_.FrameDrawn(event.window, event.data.l[0], event.data.l[1]);
        return kNothing;
    }
    if (event.message_type != a.WM_PROTOCOLS) return kNothing;
    // Nothing is destroyed here: the window stays until the program answers the request with
    // DestroyWindow.
    if (static_cast<Atom>(event.data.l[0]) == a.WM_DELETE_WINDOW)
        return InputEvent{.kind = InputKind::CloseRequest, .window = id, .time = desktop.Now()};
    if (static_cast<Atom>(event.data.l[0]) == a._NET_WM_PING) {
        // The answer to a ping is the same message sent back to the root, with only the window
        // changed, so the window manager can match it by the data it sent.
        XEvent reply = wrapped;
        reply.xclient.window = x.root;
        XSendEvent(x.display(), x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
        // XSendEvent only queues the reply; without the flush it could sit in Xlib's buffer while
        // the program sleeps, and the window would seem hung.
        XFlush(x.display());
    }
    return kNothing;
}

// Of the extensions', only the Present extension's completions are asked for.
template <>
std::optional<InputEvent> X11Desktop::Events::On<GenericEvent>(X11Desktop& desktop, XEvent& event) {
    desktop.handOver_.ExtensionEvent(event);
    return kNothing;
}

// The table, by type, of the handlers above.
std::optional<InputEvent> X11Desktop::Events::Route(X11Desktop& desktop, XEvent& event) {
    using Handler = std::optional<InputEvent> (*)(X11Desktop&, XEvent&);
    // Built at compile time. Types without a handler stay null, and LASTEvent lies above all core
    // types, so GenericEvent still has a slot.
    static constexpr auto kHandlers = [] {
        std::array<Handler, LASTEvent> table{};
        table[ButtonPress] = table[ButtonRelease] = &On<ButtonPress>;
        table[MotionNotify] = &On<MotionNotify>;
        table[KeyPress] = &On<KeyPress>;
        table[KeyRelease] = &On<KeyRelease>;
        table[FocusIn] = table[FocusOut] = &On<FocusIn>;
        table[KeymapNotify] = &On<KeymapNotify>;
        table[MapNotify] = &On<MapNotify>;
        table[ConfigureNotify] = &On<ConfigureNotify>;
        table[ReparentNotify] = &On<ReparentNotify>;
        table[DestroyNotify] = &On<DestroyNotify>;
        table[PropertyNotify] = &On<PropertyNotify>;
        table[ClientMessage] = &On<ClientMessage>;
        table[GenericEvent] = &On<GenericEvent>;
        return table;
    }();
    const int type = event.type;
    // Extensions number their own events from 64 up, past the end of the table, so the range is
    // checked before the lookup.
    if (type < 0 || type >= LASTEvent || !kHandlers[static_cast<std::size_t>(type)]) return kNothing;
    return kHandlers[static_cast<std::size_t>(type)](desktop, event);
}

}  // namespace vanishio
