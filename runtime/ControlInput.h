#pragma once
// How one loaded screen's button and labels take the pointer and the
// keyboard, as a small state machine: the button goes down under the left
// mouse button (and looks up again while the pointer is off it) or under
// Space, and clicks when it comes up over it; Enter clicks it at once; a
// label clicks when a left or right button goes down and comes up on it.
// An assistive tool's press clicks it at once, as Enter does. Losing the
// keyboard lets go of Space without a click. It decides; the
// screen manager raises the click and redraws.

#include <span>

#include "platform/Desktop.h"
#include "runtime/ScreenGeometry.h"

namespace vanishio {

class ControlInput {
public:
    enum class Redraw {
        None,
        Now,        // the button's look changed while it is held
        Afterwards  // it came up: drawn once the click has been handled
    };
    struct Outcome {
        const ControlDef* clicked = nullptr;
        Redraw redraw = Redraw::None;
    };

    // One input for this screen's window. `controls` in list order, in a
    // client area of `width` x `height`.
    Outcome Handle(const InputEvent& event, std::span<const PlacedControl> controls, int width, int height);

    // Whether the button looks pressed: held by the mouse with the pointer
    // over it, or by Space.
    bool ButtonDown() const { return (mouseHeld_ && pointerOverButton_) || spaceHeld_; }

private:
    bool mouseHeld_ = false;          // left button pressed on the button, not yet released
    bool pointerOverButton_ = false;  // while mouseHeld_
    bool spaceHeld_ = false;
    const ControlDef* labelPressed_ = nullptr;  // the label a mouse button went down on
};

}  // namespace vanishio
