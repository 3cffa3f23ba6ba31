#include "platform/x11/Keyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace vanishio::x11 {

namespace {

Key KeyOf(XKeyEvent& event) {
    switch (XLookupKeysym(&event, 0)) {
    case XK_space: return Key::Space;
    case XK_Return:
    case XK_KP_Enter: return Key::Enter;
    default: return Key::Other;
    }
}

}  // namespace

std::optional<Key> Keyboard::Pressed(XEvent& wrapped) {
    XKeyEvent& event = wrapped.xkey;
    if (down_.test(event.keycode)) return std::nullopt;  // a repeat, or held from before
    down_.set(event.keycode);
    return KeyOf(event);
}

std::optional<Key> Keyboard::Released(Display* display, XEvent& wrapped) {
    XKeyEvent& event = wrapped.xkey;
    if (RepeatsInPairs(wrapped) && XEventsQueued(display, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(display, &next);
        if (next.type == KeyPress && next.xkey.keycode == event.keycode && next.xkey.time == event.time &&
            next.xkey.window == event.window) {
            XNextEvent(display, &next);
            return std::nullopt;
        }
    }
    down_.reset(event.keycode);
    return KeyOf(event);
}

// An event's serial is that of the last request the server had read when it
// made the event.
bool Keyboard::RepeatsInPairs(const XEvent& event) const {
    return !detectableFrom_ || event.xkey.serial < *detectableFrom_;
}

// Its window field means nothing; it follows the FocusIn it belongs to.
void Keyboard::KeymapSeen(const XEvent& wrapped) {
    const XKeymapEvent& event = wrapped.xkeymap;
    down_.reset();
    for (std::size_t code = 0; code < down_.size(); ++code)
        if (event.key_vector[code / 8] & (1 << (code % 8))) down_.set(code);
}

}  // namespace vanishio::x11
