#pragma once
// JPEG, baseline and progressive, through libjpeg-turbo. Corrupt or truncated
// data is an error, never a crash or a partial picture.

#include <cstdint>
#include <span>

#include "platform/Bitmap.h"
#include "platform/Expected.h"

namespace vanishio {

[[nodiscard]] Expected<Bitmap> DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace vanishio
