#pragma once
// Writing pictures, for the artwork program and the tests; the program itself
// only reads. An icon image is written at the depth asked for: a palette
// depth needs every opaque pixel to be exactly one of its colours. Pixels with
// alpha 0 are masked (AND bit 1, colour index 0); every other pixel is opaque.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Density.h"
#include "platform/Expected.h"

namespace vanishio {

// 0xRRGGBB, in the order of the standard 16-colour palette.
inline constexpr std::array<std::uint32_t, 16> kStandard16Colours{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
inline constexpr std::array<std::uint32_t, 2> kMonochromeColours{0x000000, 0xFFFFFF};

struct IconImageSource {
    const Bitmap* bitmap;
    int bitsPerPixel;                        // 1, 4, 8, 24 or 32
    std::span<const std::uint32_t> palette;  // palette depths; empty: the standard one (1 and 4 bpp)
};

[[nodiscard]] Expected<std::vector<std::uint8_t>> WriteIcon(std::span<const IconImageSource> images);

struct JpegOptions {
    int quality = 92;
    bool progressive = true;
    int dpi = kStandardDpi;
    bool subsampleChroma = true;  // false: full-resolution colour, for crisp small pictures
};

// JFIF 1.01, 8-bit YCbCr; the alpha of `picture` is ignored.
std::vector<std::uint8_t> WriteJpeg(const Bitmap& picture, const JpegOptions& options = {});

}  // namespace vanishio
