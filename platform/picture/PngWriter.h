#pragma once
// Writing a Bitmap as a PNG file, for the storyboard, the screenshots and
// the tests; the program itself never writes a picture.

#include <string>

#include "platform/Bitmap.h"
#include "platform/Expected.h"

namespace vanishio {

// The error names the file and says why not.
[[nodiscard]] Expected<void> WritePng(const Bitmap& image, const std::string& path);

}  // namespace vanishio
