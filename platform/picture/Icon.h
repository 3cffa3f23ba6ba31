#pragma once
// The Windows icon format: a directory of images, each a device-independent
// bitmap (1, 4, 8, 24 or 32 bits per pixel) followed by its 1-bit AND mask.
// Masked pixels come out fully transparent. Malformed data is an error,
// whatever its sizes and offsets claim.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Expected.h"

namespace vanishio {

struct IconImage {
    Bitmap bitmap;
    int bitsPerPixel = 0;
};

[[nodiscard]] Expected<std::vector<IconImage>> DecodeIcon(std::span<const std::uint8_t> data);

// The index of the image whose size is nearest `wanted` pixels square
// (the larger one on a tie, the deeper one between equal sizes); `images`
// must not be empty.
std::size_t NearestIconImage(const std::vector<IconImage>& images, int wanted);

}  // namespace vanishio
