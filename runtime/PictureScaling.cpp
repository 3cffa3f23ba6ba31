// Area averaging, one axis after the other. Along an axis, source pixel j
// covers [j * drawn, (j + 1) * drawn) and drawn pixel i covers [i * natural,
// (i + 1) * natural); a drawn pixel's weights are its overlaps, in 256ths of
// its width (rounded so that they add up to 256 exactly), so both passes are
// whole-number sums and shifts: across, a channel is at most 255 * 256; down,
// at most 255 * 256 * 256.

#include "runtime/PictureScaling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vanishio {

namespace {

constexpr std::uint32_t kWhole = 256;  // a drawn pixel's weights add up to this

struct Tap {
    int source;
    std::uint32_t weight;  // 256ths of the drawn pixel
};

// For each drawn pixel along an axis, the source pixels it covers and how much.
std::vector<std::vector<Tap>> Taps(int natural, int drawn) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(drawn));
    for (int i = 0; i < drawn; ++i) {
        const std::int64_t begin = std::int64_t{i} * natural, end = begin + natural;
        // How much of the drawn pixel lies before `at`, in 256ths, rounded.
        const auto share = [&](std::int64_t at) {
            return static_cast<std::uint32_t>(((at - begin) * kWhole * 2 + natural) / (std::int64_t{natural} * 2));
        };
        for (std::int64_t j = begin / drawn; j * drawn < end; ++j) {
            const std::uint32_t weight = share(std::min(end, (j + 1) * drawn)) - share(std::max(begin, j * drawn));
            if (weight > 0) taps[static_cast<std::size_t>(i)].push_back({static_cast<int>(j), weight});
        }
    }
    return taps;
}

// Each row widened once, then copied down for the rest of its block.
Bitmap Replicate(const Bitmap& picture, int width, int height) {
    const int fx = width / picture.width, fy = height / picture.height;
    Bitmap out(width, height);
    for (int y = 0; y < picture.height; ++y) {
        const auto row = out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * fy * width;
        for (int x = 0; x < picture.width; ++x)
            std::fill_n(row + static_cast<std::ptrdiff_t>(x) * fx, fx, picture.at(x, y));
        for (int copy = 1; copy < fy; ++copy) std::copy_n(row, width, row + static_cast<std::ptrdiff_t>(copy) * width);
    }
    return out;
}

}  // namespace

Bitmap ScalePicture(const Bitmap& picture, int width, int height) {
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return {};
    if (width == picture.width && height == picture.height) return picture;
    if (width % picture.width == 0 && height % picture.height == 0) return Replicate(picture, width, height);

    const std::vector<std::vector<Tap>> across = Taps(picture.width, width), down = Taps(picture.height, height);
    // Across: each channel's weighted sum, the picture's rows at the drawn width.
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
        std::uint16_t* sum = &rows[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x, sum += 4) {
            std::uint32_t b = 0, g = 0, r = 0, a = 0;
            for (const Tap& tap : across[static_cast<std::size_t>(x)]) {
                const std::uint32_t p = picture.at(tap.source, y);
                b += (p & 0xFF) * tap.weight;
                g += ((p >> 8) & 0xFF) * tap.weight;
                r += ((p >> 16) & 0xFF) * tap.weight;
                a += (p >> 24) * tap.weight;
            }
            sum[0] = static_cast<std::uint16_t>(b), sum[1] = static_cast<std::uint16_t>(g);
            sum[2] = static_cast<std::uint16_t>(r), sum[3] = static_cast<std::uint16_t>(a);
        }
    }
    // Down, then back to 8 bits, rounded to nearest.
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y) {
        const std::vector<Tap>& taps = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            constexpr std::uint32_t kHalf = kWhole * kWhole / 2;
            std::uint32_t b = kHalf, g = kHalf, r = kHalf, a = kHalf;
            for (const Tap& tap : taps) {
                const std::uint16_t* from = &rows[(static_cast<std::size_t>(tap.source) * width + x) * 4];
                b += from[0] * tap.weight;
                g += from[1] * tap.weight;
                r += from[2] * tap.weight;
                a += from[3] * tap.weight;
            }
            out.at(x, y) = (b >> 16) | (g >> 16) << 8 | (r >> 16) << 16 | (a >> 16) << 24;
        }
    }
    return out;
}

int DrawnLength(int natural, int standard, int inner) {
    if (natural == standard) return inner;
    if (standard <= 0 || inner <= 0) return natural;
    return static_cast<int>((std::int64_t{natural} * inner * 2 + standard) / (std::int64_t{standard} * 2));
}

}  // namespace vanishio
