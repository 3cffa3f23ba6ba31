#pragma once
// Drawing a loaded screen into a bitmap: the background, then labels and
// images from the last listed to the first, each cut to its own box and to
// the client area, then the button over everything. The same bitmap is what
// the window shows and what the tests read.

#include <memory>
#include <span>
#include <utility>

#include "platform/Bitmap.h"
#include "runtime/ScreenGeometry.h"

namespace vanishio {

class Typesetter;

struct ButtonLook {
    bool pressed = false;  // held down by the mouse (over it) or by Space
    bool focused = false;  // has the keyboard focus and its window is active
    bool operator==(const ButtonLook&) const = default;
};

// What the screen's window shows: its client area, inside the border it
// draws itself where it has one (DrawnBorder, ScreenGeometry.h), in the scheme's
// window frame colour.
struct ScreenView {
    const ScreenDef& def;
    int width;  // client area, pixels
    int height;
    std::span<const PlacedControl> controls;  // list order, topmost first; no timers
    const SystemColours& colours;
    int dpi;
    ButtonLook button;
};

// The picture Render would copy as it is, pixel for pixel: that of a screen
// drawing no border of its own whose one control is an image without a
// border, covering the whole client area with an opaque picture of exactly
// that size. Such a screen can be shown from its picture itself.
const Bitmap* SolePicture(const ScreenView& view);

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Bitmap Render(const ScreenView& view);

    // The box of an AutoSize label in pixels: its caption on one line, plus
    // the border on both sides where it has one.
    std::pair<int, int> FitLabel(const ControlDef& label, int dpi);
    // The box a borderless label's caption takes wrapped to `width`: its
    // widest line, and the height of its lines.
    std::pair<int, int> FitWrapped(const ControlDef& label, int width, int dpi);

    // Sets up ahead of need the font of every text in `screens` at `dpi`, so
    // that no later Render or FitLabel waits for fontconfig and FreeType.
    void PrepareFonts(std::span<const ScreenDef* const> screens, int dpi);

private:
    // Opened on the first text drawn, so a screen without text never pays for it.
    Typesetter& SetUpFonts();
    std::unique_ptr<Typesetter> fonts_;
};

}  // namespace vanishio
