#pragma once
// The keys, as the program's windows are to see them. A key press is reported
// once, when the key goes down while one of the program's windows has the
// keyboard. Its auto-repeats are not (with detectable auto-repeat they are
// presses without a release between; without it, a release and a press with
// the same time), nor is anything of a key that was already down when the
// window got the keyboard: the KeymapNotify that follows each FocusIn says
// which those are. So a key held on one screen does not press the button of
// the next.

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

private:
    std::bitset<256> down_;  // by keycode
};

}  // namespace vanishio::x11
