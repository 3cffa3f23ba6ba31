#pragma once
// The text of the screens, seen by the renderer: a face for each FontSpec at
// a density, measured and drawn. The renderer itself needs no font library,
// so a screen without text (a picture alone) is drawn before one is loaded.
//
// OpenTypesetter is not the runtime's own: each program that links the
// runtime hands it the fonts by linking one of two definitions, the fonts
// linked in (tests, tools, the static build) or the loader of the program's
// private fonts module, opened at run time (the shared build).

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "runtime/LineBreaking.h"
#include "runtime/ScreenModel.h"

namespace vanishio {

class TextFace : public Measure {
public:
    virtual int LineHeight() const = 0;
    // Draws `text` in opaque `rgb` (0xRRGGBB) with its left end at x and the
    // top of its line at y, touching no pixel of `target` outside `clip`.
    virtual void Draw(Bitmap& target, Rect clip, std::uint32_t rgb, std::string_view text, int x, int y) const = 0;
};

class Typesetter {
public:
    virtual ~Typesetter() = default;
    // Made on first use and kept as long as the typesetter.
    virtual const TextFace& Face(const FontSpec& wanted, int dpi) = 0;
};

// Throws PlatformError where the fonts cannot be had at all.
[[nodiscard]] std::unique_ptr<Typesetter> OpenTypesetter();

}  // namespace vanishio
