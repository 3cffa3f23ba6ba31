#pragma once
// Where a file that lies at a fixed place relative to the program's own
// folder is (its private modules): the same in the build tree as where the
// program is installed.

#include <filesystem>
#include <string_view>

#include "platform/Expected.h"

namespace vanishio {

[[nodiscard]] Expected<std::filesystem::path> BesideProgram(std::string_view relative);

}  // namespace vanishio
