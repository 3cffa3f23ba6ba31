#pragma once
// A picture in memory: 32-bit premultiplied ARGB pixels, row after row, the
// layout cairo's CAIRO_FORMAT_ARGB32 uses on this machine, so a bitmap can be
// drawn from, drawn into and handed to the window system without conversion.

#include <cstdint>
#include <vector>

namespace vanishio {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height, 0xAARRGGBB premultiplied

    Bitmap() = default;
    Bitmap(int w, int h, std::uint32_t fill = 0);

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Bitmap&) const = default;
};

// Opaque 0xRRGGBB as it lands in a bitmap.
constexpr std::uint32_t OpaquePixel(std::uint32_t rgb) { return 0xFF000000u | rgb; }

}  // namespace vanishio
