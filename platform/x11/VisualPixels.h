#pragma once
// How the renderer's pixels become those of a TrueColor visual, worked out
// without a display so it can be tested on its own. The renderer gives
// opaque premultiplied ARGB, 8 bits a channel, which over black is the
// colour itself; a visual has a mask per channel of any width (5 and 6 bits
// at depth 16, 8 at depth 24, 10 at depth 30) and pixels of 16 or 32 bits.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Bitmap.h"

namespace vanishio::x11 {

struct ChannelMask {
    int shift = 0;
    int bits = 8;
    bool operator==(const ChannelMask&) const = default;
};

struct PixelFormat {
    ChannelMask red{16, 8}, green{8, 8}, blue{0, 8};
    int bitsPerPixel = 32;
    // The bits of the depth that no colour mask covers (an alpha channel),
    // set in every pixel so the window is opaque.
    std::uint32_t opaque = 0;

    // The renderer's own layout: its pixels go to the server as they are.
    bool IsNative() const { return *this == PixelFormat{}; }
    std::uint32_t Pixel(std::uint32_t rgb) const;  // 0xRRGGBB
    bool operator==(const PixelFormat&) const = default;
};

// The format of a TrueColor visual from its masks, depth and the bits per
// pixel of that depth's images; none unless each mask is one run of 1 to 16
// bits and pixels are 16 or 32 bits.
std::optional<PixelFormat> FormatForVisual(unsigned long red, unsigned long green, unsigned long blue, int depth,
                                           int bitsPerPixel);

// An image's pixels in the format, row after row with no padding, in this
// machine's byte order: width * bitsPerPixel / 8 bytes a row.
std::vector<std::uint8_t> ToVisualPixels(const Bitmap& image, const PixelFormat& format);

}  // namespace vanishio::x11
