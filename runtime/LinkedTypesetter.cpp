// The fonts linked into the program itself.

#include "runtime/Fonts.h"

namespace vanishio {

std::unique_ptr<Typesetter> OpenTypesetter() { return std::make_unique<FontSet>(); }

}  // namespace vanishio
