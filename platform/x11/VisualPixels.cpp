/*
 * Converts images from 8 bits per channel to the pixel layout of a visual. FormatForVisual checks
 * the masks and turns them into shifts and widths once; ToVisualPixels then applies them to each
 * pixel through Pixel. The arithmetic relies on the limits checked there, so a PixelFormat should
 * come from it.
 */
#include "platform/x11/VisualPixels.h"

#include <bit>
#include <cstring>

namespace vanishio::x11 {

namespace {

std::optional<ChannelMask> ChannelOf(unsigned long mask) {
    // A zero mask has no lowest set bit, and the shift below would be undefined.
    if (mask == 0 || mask > 0xFFFFFFFFul) return std::nullopt;
    // For 0xF800 the shift is 11 and the width 5.
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    if (bits > 16 || (mask >> shift) >> bits != 0) return std::nullopt;  // not one run
    return ChannelMask{shift, bits};
}

// An 8-bit channel scaled to the mask's width, rounded to the nearest level.
std::uint32_t Scaled(std::uint32_t value, ChannelMask channel) {
    // With 5 bits `most` is 31, and 128 becomes (128 * 31 + 127) / 255 = 16. The division comes
    // before the shift. At 16 bits, the widest allowed, the product still fits in 32 bits.
    const std::uint32_t most = (1u << channel.bits) - 1;
    return (value * most + 127) / 255 << channel.shift;
}

}  // namespace

std::uint32_t PixelFormat::Pixel(std::uint32_t rgb) const {
    return Scaled((rgb >> 16) & 0xFF, red) | Scaled((rgb >> 8) & 0xFF, green) | Scaled(rgb & 0xFF, blue) | opaque;
}

std::optional<PixelFormat> FormatForVisual(unsigned long red, unsigned long green, unsigned long blue, int depth,
                                           int bitsPerPixel) {
    const auto r = ChannelOf(red), g = ChannelOf(green), b = ChannelOf(blue);
    if (!r || !g || !b || (red & green) || (red & blue) || (green & blue)) return std::nullopt;
    if ((bitsPerPixel != 16 && bitsPerPixel != 32) || depth < 1 || depth > bitsPerPixel) return std::nullopt;
    // Shifting by 32 is undefined where long has 32 bits, so that depth has its own case.
    const unsigned long depthBits = depth == 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
    if ((red | green | blue) & ~depthBits) return std::nullopt;
    // Bits of the depth that no colour uses are set in each pixel: 8-bit channels at depth 32
    // leave 0xFF000000, at depth 24 nothing.
    return PixelFormat{*r, *g, *b, bitsPerPixel, static_cast<std::uint32_t>(depthBits & ~(red | green | blue))};
}

std::vector<std::uint8_t> ToVisualPixels(const Bitmap& image, const PixelFormat& format) {
    const std::size_t count = image.pixels.size();
    std::vector<std::uint8_t> out(count * static_cast<std::size_t>(format.bitsPerPixel / 8));
    if (format.bitsPerPixel == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            // Narrowing loses nothing, as the masks lie within a depth of at most 16. The bytes
            // are stored in the machine's own order.
            const auto pixel = static_cast<std::uint16_t>(format.Pixel(image.pixels[i]));
            std::memcpy(out.data() + 2 * i, &pixel, 2);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t pixel = format.Pixel(image.pixels[i]);
            std::memcpy(out.data() + 4 * i, &pixel, 4);
        }
    }
    return out;
}

}  // namespace vanishio::x11
