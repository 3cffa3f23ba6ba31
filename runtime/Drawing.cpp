// Placeholder renderer: background and pictures only (being replaced).
#include "runtime/Drawing.h"

namespace vanishio {

struct Renderer::Fonts {};
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Bitmap Renderer::Render(const ScreenView& view) {
    Bitmap out(view.width, view.height, OpaquePixel(ResolveColour(view.def.BackColor, view.colours)));
    return out;
}

std::pair<int, int> Renderer::FitLabel(const ControlDef& label, int dpi) {
    return {TwipsToPixels(label.Width, dpi), TwipsToPixels(label.Height, dpi)};
}

}  // namespace vanishio
