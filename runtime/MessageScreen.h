#pragma once
// The message box the program ends with when a screen fails: a screen like
// the program's own, built at run time around its text (a word-wrapped
// label above an OK button), so that the same renderer draws it and the same
// delivery presses its button. Its ScreenDef points into the object, which
// therefore stays where it was made.

#include <array>
#include <string>
#include <string_view>

#include "runtime/ScreenModel.h"

namespace vanishio {

class Renderer;

class MessageScreen {
public:
    // Laid out for `dpi` with the renderer's fonts: the text wrapped to at
    // most a fixed width, the window as narrow as the widest line allows.
    MessageScreen(std::string_view title, std::string text, Renderer& renderer, int dpi);
    MessageScreen(const MessageScreen&) = delete;
    MessageScreen& operator=(const MessageScreen&) = delete;

    const ScreenDef& Screen() const { return screen_; }

private:
    std::string title_, text_;  // what the screen's caption and label show
    std::array<ControlDef, 2> controls_;
    ScreenDef screen_;
};

}  // namespace vanishio
