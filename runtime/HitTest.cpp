/*
 * Resolves a point by up to two passes over the control list, returning at the first match.
 */
#include "runtime/HitTest.h"

namespace vanishio {

Hit HitTest(std::span<const PlacedControl> controls, int clientWidth, int clientHeight, int x, int y) {
    const Rect client{0, 0, clientWidth, clientHeight};
    if (!client.Contains(x, y)) return {};
    // A pass of its own, so a button listed last still beats a label listed first.
    for (const PlacedControl& c : controls)
        if (c.def->kind == ControlKind::CommandButton && Intersect(c.box, client).Contains(x, y))
            return {Hit::Kind::Control, c.def};
    for (const PlacedControl& c : controls)
        if ((c.def->kind == ControlKind::Label || c.def->kind == ControlKind::Image) &&
            Intersect(c.box, client).Contains(x, y))
            return {Hit::Kind::Control, c.def};
    // A control of any other kind lets the point through to here.
    return {Hit::Kind::Screen, nullptr};
}

}  // namespace vanishio
