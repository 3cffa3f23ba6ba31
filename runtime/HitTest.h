#pragma once
// What a point of a loaded screen's client area hits: the button first, over
// everything, then the topmost label or image, each only where it is inside
// the client area; else the screen itself.

#include <span>

#include "runtime/ScreenGeometry.h"

namespace vanishio {

// What HitTest found: a control, the screen itself, or nothing (outside).
struct Hit {
    enum class Kind { Nothing, Screen, Control } kind = Kind::Nothing;
    const ControlDef* control = nullptr;
};

// `controls` in list order (topmost first); `client` the client area's size.
Hit HitTest(std::span<const PlacedControl> controls, int clientWidth, int clientHeight, int x, int y);

}  // namespace vanishio
