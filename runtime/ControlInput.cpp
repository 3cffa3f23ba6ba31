/*
 * Each input first updates the held flags and then answers with the control clicked, if there is
 * one, and when to redraw, so ButtonDown already gives the new look when the caller draws. The
 * mouse and Space hold the button independently of each other.
 */
#include "runtime/ControlInput.h"

#include <utility>

#include "runtime/HitTest.h"

namespace vanishio {

ControlInput::Outcome ControlInput::Handle(const InputEvent& event, std::span<const PlacedControl> controls, int width,
                                           int height) {
    const Rect client{0, 0, width, height};
    const PlacedControl* button = nullptr;
    // The last button in the list is the one that counts.
    for (const PlacedControl& c : controls)
        if (c.def->kind == ControlKind::CommandButton) button = &c;
    // Clipped to the client area: with a width of 100, a button from 90 to 110 is not under a
    // pointer at 105. False without a button, which guards button->def on release.
    const bool overButton = button && Intersect(button->box, client).Contains(event.x, event.y);

    switch (event.kind) {
    case InputKind::PointerPress: {
        if (event.button != PointerButton::Left && event.button != PointerButton::Right) return {};
        const Hit hit = HitTest(controls, width, height, event.x, event.y);
        if (hit.kind != Hit::Kind::Control) return {};
        if (hit.control->kind == ControlKind::CommandButton) {
            if (event.button != PointerButton::Left) return {};
            mouseHeld_ = pointerOverButton_ = true;
            return {.redraw = Redraw::Now};
        }
        if (hit.control->kind == ControlKind::Label) labelPressed_ = hit.control;
        return {};
    }
    case InputKind::PointerMotion:
        // Motion matters only during a hold, when it can change the button's look.
        if (!mouseHeld_) return {};
        pointerOverButton_ = overButton;
        return {.redraw = Redraw::Now};
    case InputKind::PointerRelease: {
        if (mouseHeld_ && event.button == PointerButton::Left) {
            mouseHeld_ = false;
            return {.clicked = overButton ? button->def : nullptr, .redraw = Redraw::Afterwards};
        }
        // Forgotten whatever the outcome, so one press gives at most one click.
        const ControlDef* pressed = std::exchange(labelPressed_, nullptr);
        if (!pressed) return {};
        const Hit hit = HitTest(controls, width, height, event.x, event.y);
        return {.clicked = hit.kind == Hit::Kind::Control && hit.control == pressed ? pressed : nullptr};
    }
    case InputKind::KeyDown:
        if (!button) return {};
        if (event.key == Key::Enter) return {.clicked = button->def};
        // A repeated KeyDown while Space is held changes nothing.
        if (event.key == Key::Space && !spaceHeld_) {
            spaceHeld_ = true;
            return {.redraw = Redraw::Now};
        }
        return {};
    case InputKind::KeyUp:
        // A release without a hold, as after the focus was lost, does not click.
        if (!button || event.key != Key::Space || !spaceHeld_) return {};
        spaceHeld_ = false;
        return {.clicked = button->def, .redraw = Redraw::Afterwards};
    // An assistive tool's press is the button's click, as Enter is.
    case InputKind::AccessiblePress: return {.clicked = button ? button->def : nullptr};
    case InputKind::Activated: return {.redraw = Redraw::Now};
    // A hold by the mouse is kept and still ends with its release.
    case InputKind::Deactivated: spaceHeld_ = false; return {.redraw = Redraw::Now};
    case InputKind::CloseRequest:
    case InputKind::SchemeChanged: return {};
    }
    return {};
}

}  // namespace vanishio
