// Area averaging in whole numbers: along one axis, source pixel j covers
// [j * drawn, (j + 1) * drawn) and drawn pixel i covers [i * natural,
// (i + 1) * natural), so every weight is a whole overlap and a drawn pixel's
// weights add up to `natural`. The two axes are taken one after the other.

#include "runtime/PictureScaling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vanishio {

namespace {

struct Tap {
    int source;
    std::uint32_t weight;
};

// For each drawn pixel along an axis, the source pixels it covers and how much.
std::vector<std::vector<Tap>> Taps(int natural, int drawn) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(drawn));
    for (int i = 0; i < drawn; ++i) {
        const std::int64_t begin = std::int64_t{i} * natural, end = begin + natural;
        for (std::int64_t j = begin / drawn; j * drawn < end; ++j) {
            const std::int64_t from = j * drawn > begin ? j * drawn : begin;
            const std::int64_t to = (j + 1) * drawn < end ? (j + 1) * drawn : end;
            taps[static_cast<std::size_t>(i)].push_back({static_cast<int>(j), static_cast<std::uint32_t>(to - from)});
        }
    }
    return taps;
}

// Row by row: each of the picture's rows drawn once, then copied down, as
// the splash is scaled before it can be shown.
Bitmap Replicate(const Bitmap& picture, int width, int height) {
    const int fx = width / picture.width, fy = height / picture.height;
    Bitmap out(width, height);
    const auto row = static_cast<std::size_t>(width);
    for (int y = 0; y < picture.height; ++y) {
        std::uint32_t* first = &out.at(0, y * fy);
        for (int x = 0; x < picture.width; ++x)
            std::fill_n(first + static_cast<std::size_t>(x) * fx, fx, picture.at(x, y));
        for (int copy = 1; copy < fy; ++copy) std::copy_n(first, row, first + copy * row);
    }
    return out;
}

}  // namespace

Bitmap ScalePicture(const Bitmap& picture, int width, int height) {
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return {};
    if (width == picture.width && height == picture.height) return picture;
    if (width % picture.width == 0 && height % picture.height == 0) return Replicate(picture, width, height);

    // Across: each channel's weighted sum, weights adding up to picture.width.
    const std::vector<std::vector<Tap>> across = Taps(picture.width, width), down = Taps(picture.height, height);
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t* sum = &rows[(static_cast<std::size_t>(y) * width + x) * 4];
            for (const Tap& tap : across[static_cast<std::size_t>(x)])
                for (int c = 0; c < 4; ++c) sum[c] += ((picture.at(tap.source, y) >> (8 * c)) & 0xFF) * tap.weight;
        }
    // Down, then divided by the whole weight, rounded to nearest.
    const std::uint64_t total = std::uint64_t{static_cast<std::uint32_t>(picture.width)} *
                                static_cast<std::uint32_t>(picture.height);
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint64_t sum[4] = {};
            for (const Tap& tap : down[static_cast<std::size_t>(y)]) {
                const std::uint32_t* row = &rows[(static_cast<std::size_t>(tap.source) * width + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += std::uint64_t{row[c]} * tap.weight;
            }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) pixel |= static_cast<std::uint32_t>((sum[c] + total / 2) / total) << (8 * c);
            out.at(x, y) = pixel;
        }
    return out;
}

int DrawnLength(int natural, int standard, int inner) {
    if (natural == standard) return inner;
    if (standard <= 0 || inner <= 0) return natural;
    return static_cast<int>((std::int64_t{natural} * inner * 2 + standard) / (std::int64_t{standard} * 2));
}

}  // namespace vanishio
