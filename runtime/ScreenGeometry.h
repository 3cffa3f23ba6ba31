#pragma once
// Where a screen's window and controls are in pixels at a density, as its
// table gives them in twips (ScreenModel.h, Units.h).

#include "platform/Geometry.h"
#include "runtime/ScreenModel.h"
#include "runtime/Units.h"

namespace vanishio {

struct Bitmap;

// FixedSingle without a title bar is a 1-pixel border, which the screen
// draws itself around its client area: window managers make anything of a
// border-only frame, from nothing to a full title bar. Like every line the
// screen draws, it grows with the density.
constexpr int DrawnBorder(const ScreenDef& def, int dpi = kStandardDpi) {
    return def.BorderStyle == Border::FixedSingle && !def.HasTitleBar() ? LinePixels(dpi) : 0;
}

// The size of a screen's window: its client area and the border it draws.
constexpr Size WindowPixels(const ScreenDef& def, int dpi = kStandardDpi) {
    return {TwipsToPixels(def.ClientWidth, dpi) + 2 * DrawnBorder(def, dpi),
            TwipsToPixels(def.ClientHeight, dpi) + 2 * DrawnBorder(def, dpi)};
}

// A control's box in pixels at `dpi`, as its table gives it in twips.
constexpr Rect BoxPixels(const ControlDef& c, int dpi = kStandardDpi) {
    return {TwipsToPixels(c.Left, dpi), TwipsToPixels(c.Top, dpi), TwipsToPixels(c.Width, dpi),
            TwipsToPixels(c.Height, dpi)};
}

// The sunken edge of a bordered label or image: two rings, each a line wide.
constexpr int SunkenEdgePixels(int dpi = kStandardDpi) { return 2 * LinePixels(dpi); }

// Where a label's text or an image's picture goes: its box less the sunken
// edge, where it has one.
constexpr Rect InnerArea(const ControlDef& c, Rect box, int dpi = kStandardDpi) {
    return c.BorderStyle == Border::FixedSingle ? Deflate(box, SunkenEdgePixels(dpi)) : box;
}

// A control of a loaded screen, placed: its pixel box (for an AutoSize
// label, the fitted box).
struct PlacedControl {
    const ControlDef* def;
    Rect box;
    const Bitmap* picture = nullptr;  // images: the picture, at the size it is drawn
};

}  // namespace vanishio
