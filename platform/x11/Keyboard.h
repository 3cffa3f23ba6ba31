#pragma once
// The keys, as the program's windows are to see them. A key press is reported
// once, when the key goes down while one of the program's windows has the
// keyboard. Its auto-repeats are not (with detectable auto-repeat they are
// presses without a release between; without it, a release and a press with
// the same time), nor is anything of a key that was already down when the
// window got the keyboard: the KeymapNotify that follows each FocusIn says
// which those are. So a key held on one screen does not press the button of
// the next. Once the server sends repeats as presses alone, a release and a
// press with the same time are a real release and a real press: a key let go
// and struck again within the server's millisecond.

#include <bitset>
#include <optional>

#include "platform/Desktop.h"

struct _XDisplay;
union _XEvent;

namespace vanishio::x11 {

class Keyboard {
public:
    // The key of a KeyPress or KeyRelease of one of the windows, where it is
    // to be reported. A release that a repeat's press follows takes that
    // press from the queue too.
    std::optional<Key> Pressed(_XEvent& event);
    std::optional<Key> Released(_XDisplay* display, _XEvent& event);
    // A KeymapNotify: the keys down as the window got the keyboard.
    void KeymapSeen(const _XEvent& event);
    // The server sends a held key's repeats as presses alone (detectable
    // auto-repeat) from the request of this serial on.
    void RepeatsDetectableFrom(unsigned long serial) { detectableFrom_ = serial; }

private:
    // Whether a repeat of the key of this event can be a release and a press.
    bool RepeatsInPairs(const _XEvent& event) const;

    std::bitset<256> down_;  // by keycode
    std::optional<unsigned long> detectableFrom_;
};

}  // namespace vanishio::x11
