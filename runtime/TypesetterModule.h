#pragma once
// The one entry of the program's private fonts module: the program opens the
// module with dlopen and looks this name up.

#include <memory>

#include "runtime/Typesetter.h"

namespace vanishio {

inline constexpr char kTypesetterModuleEntry[] = "vanishio_open_typesetter";
using TypesetterModuleEntry = std::unique_ptr<Typesetter>();

}  // namespace vanishio
