#pragma once
// Writing a Bitmap as a PNG file, for the storyboard, the screenshots and
// the tests; the program itself never writes a picture.

#include <optional>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Expected.h"

namespace vanishio {

// The error says why not.
std::optional<Error> WritePng(const Bitmap& image, const std::string& path);

}  // namespace vanishio
