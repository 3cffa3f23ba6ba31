// The program's private fonts module: cairo, fontconfig and FreeType behind
// the Typesetter, loaded only once the first screen is on the display.

#include "runtime/TypesetterModule.h"

#include "runtime/Fonts.h"

extern "C" [[gnu::visibility("default")]] std::unique_ptr<vanishio::Typesetter> vanishio_open_typesetter() {
    return std::make_unique<vanishio::FontSet>();
}

static_assert(std::is_same_v<decltype(vanishio_open_typesetter), vanishio::TypesetterModuleEntry>);
