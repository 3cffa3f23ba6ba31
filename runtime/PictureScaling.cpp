// Area averaging, one axis after the other. Along an axis, source pixel j
// covers [j * drawn, (j + 1) * drawn) and drawn pixel i covers [i * natural,
// (i + 1) * natural); a drawn pixel's weights are its overlaps, in 256ths of
// its width (rounded so that they add up to 256 exactly), so both passes are
// whole-number sums and shifts. Where the picture grows, as it does at every
// density above 96 dpi, each axis blends at most two neighbours and is
// rounded to 8 bits on its own, a row at a time, four pixels at once
// (Enlarge); the picture at a drawn pixel where both axes blend is then
// within one level of the sum over both rounded once, which is what a
// picture that shrinks gets: across, a channel is at most 255 * 256; down,
// at most 255 * 256 * 256.

#include "runtime/PictureScaling.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vanishio {

namespace {

constexpr std::uint32_t kWhole = 256;  // a drawn pixel's weights add up to this

struct Tap {
    int source;
    std::uint32_t weight;  // 256ths of the drawn pixel
};

// Calls `tap(i, j, weight)` for each drawn pixel i along an axis and each
// source pixel j it covers, with how much, in 256ths of the drawn pixel.
template <typename OnTap>
void ForEachTap(int natural, int drawn, OnTap tap) {
    for (int i = 0; i < drawn; ++i) {
        const std::int64_t begin = std::int64_t{i} * natural, end = begin + natural;
        // How much of the drawn pixel lies before `at`, in 256ths, rounded.
        const auto share = [&](std::int64_t at) {
            return static_cast<std::uint32_t>(((at - begin) * kWhole * 2 + natural) / (std::int64_t{natural} * 2));
        };
        for (std::int64_t j = begin / drawn; j * drawn < end; ++j) {
            const std::uint32_t weight = share(std::min(end, (j + 1) * drawn)) - share(std::max(begin, j * drawn));
            if (weight > 0) tap(i, static_cast<int>(j), weight);
        }
    }
}

// For each drawn pixel along an axis, the source pixels it covers and how much.
std::vector<std::vector<Tap>> Taps(int natural, int drawn) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(drawn));
    ForEachTap(natural, drawn, [&](int i, int j, std::uint32_t weight) {
        taps[static_cast<std::size_t>(i)].push_back({j, weight});
    });
    return taps;
}

// Along an axis where the picture grows, a drawn pixel is narrower than a
// source pixel and so covers one, or two neighbours: `first` by `weight` and
// `next` by the rest (`next` is `first` where it covers one).
struct Blend {
    int first, next;
    std::uint32_t weight;
};

std::vector<Blend> Blends(int natural, int drawn) {
    std::vector<Blend> blends(static_cast<std::size_t>(drawn), Blend{0, 0, 0});
    ForEachTap(natural, drawn, [&](int i, int j, std::uint32_t weight) {
        Blend& b = blends[static_cast<std::size_t>(i)];
        if (b.weight == 0) b = {j, j, weight};
        else b.next = j;
    });
    return blends;
}

// The four channels of a pixel as two pairs, each channel in a lane of 16
// bits, wide enough for a weighted sum of two (at most 255 * 256): blue and
// red, green and alpha.
constexpr std::uint32_t kPairs = 0x00FF00FF;
constexpr std::uint32_t kHalfInEachLane = 0x00800080;  // of a 256th

// p by `weight` and q by the rest, rounded to the nearest 8-bit level.
constexpr std::uint32_t Mix(std::uint32_t p, std::uint32_t q, std::uint32_t weight) {
    const std::uint32_t rest = kWhole - weight;
    const std::uint32_t even = (p & kPairs) * weight + (q & kPairs) * rest + kHalfInEachLane;
    const std::uint32_t odd = ((p >> 8) & kPairs) * weight + ((q >> 8) & kPairs) * rest + kHalfInEachLane;
    return ((even >> 8) & kPairs) | (odd & ~kPairs);
}

// Four pixels at a time, a channel in each lane, in the vector types GCC and
// Clang share (SSE2 on x86-64, NEON on arm64, plain code elsewhere), with
// the arithmetic of Mix lane by lane.
using FourPixels = std::uint32_t __attribute__((vector_size(16)));
using Channels = std::uint8_t __attribute__((vector_size(16)));
using Sums = std::uint16_t __attribute__((vector_size(32)));
constexpr int kFour = 4;

// The drawn pixels along an axis as Widen takes them, four at a time: each
// one's pixels and weights, channel by channel.
struct Across {
    std::vector<Blend> blends;
    std::vector<std::uint16_t> weights;  // four a pixel: the first's, in each channel
};

Across AcrossFor(int natural, int drawn) {
    Across across{Blends(natural, drawn), {}};
    across.weights.reserve(across.blends.size() * kFour);
    for (const Blend& b : across.blends)
        across.weights.insert(across.weights.end(), kFour, static_cast<std::uint16_t>(b.weight));
    return across;
}

void Widen(const std::uint32_t* row, const Across& across, std::uint32_t* to) {
    const std::size_t count = across.blends.size();
    std::size_t x = 0;
    for (; x + kFour <= count; x += kFour) {
        const Blend* b = &across.blends[x];
        const FourPixels first = {row[b[0].first], row[b[1].first], row[b[2].first], row[b[3].first]};
        const FourPixels next = {row[b[0].next], row[b[1].next], row[b[2].next], row[b[3].next]};
        Sums weight;
        std::memcpy(&weight, &across.weights[x * kFour], sizeof weight);
        const Sums sum = __builtin_convertvector(std::bit_cast<Channels>(first), Sums) * weight +
                         __builtin_convertvector(std::bit_cast<Channels>(next), Sums) * (kWhole - weight) + kWhole / 2;
        const Channels mixed = __builtin_convertvector(sum >> 8, Channels);
        std::memcpy(to + x, &mixed, sizeof mixed);
    }
    for (; x < count; ++x) {
        const Blend& b = across.blends[x];
        to[x] = Mix(row[b.first], row[b.next], b.weight);
    }
}

// Two rows mixed, `weight` of the first.
void MixRows(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t weight, int width,
             std::uint32_t* to) {
    int x = 0;
    for (; x + kFour <= width; x += kFour) {
        Channels t, b;
        std::memcpy(&t, top + x, sizeof t);
        std::memcpy(&b, bottom + x, sizeof b);
        const Sums sum = __builtin_convertvector(t, Sums) * static_cast<std::uint16_t>(weight) +
                         __builtin_convertvector(b, Sums) * static_cast<std::uint16_t>(kWhole - weight) + kWhole / 2;
        const Channels mixed = __builtin_convertvector(sum >> 8, Channels);
        std::memcpy(to + x, &mixed, sizeof mixed);
    }
    for (; x < width; ++x) to[x] = Mix(top[x], bottom[x], weight);
}

// Both axes grow, so a drawn pixel blends at most two source pixels along
// each. The drawn rows that each cover one source row are that row widened;
// those that cover two mix the two widened rows, which are mostly drawn rows
// already (at 1.5 and 1.75 always; at 1.25 a source row can lie under
// blended rows only).
Bitmap Enlarge(const Bitmap& picture, int width, int height) {
    const Across across = AcrossFor(picture.width, width);
    const std::vector<Blend> down = Blends(picture.height, height);
    Bitmap out(width, height);
    const auto sourceRow = [&](int y) { return &picture.pixels[static_cast<std::size_t>(y) * picture.width]; };
    const auto drawnRow = [&](int y) { return &out.pixels[static_cast<std::size_t>(y) * width]; };
    std::vector<const std::uint32_t*> widened(static_cast<std::size_t>(picture.height), nullptr);
    for (int y = 0; y < height; ++y)
        if (const Blend& rows = down[static_cast<std::size_t>(y)]; rows.weight == kWhole) {
            Widen(sourceRow(rows.first), across, drawnRow(y));
            widened[static_cast<std::size_t>(rows.first)] = drawnRow(y);
        }
    std::vector<std::uint32_t> spare(static_cast<std::size_t>(width) * 2);
    int spareRows[2] = {-1, -1};
    const auto widenedRow = [&](int source, int slot) {
        if (const std::uint32_t* row = widened[static_cast<std::size_t>(source)]) return row;
        std::uint32_t* row = &spare[static_cast<std::size_t>(slot) * width];
        if (spareRows[slot] != source) Widen(sourceRow(source), across, row);
        spareRows[slot] = source;
        return const_cast<const std::uint32_t*>(row);
    };
    for (int y = 0; y < height; ++y)
        if (const Blend& rows = down[static_cast<std::size_t>(y)]; rows.weight != kWhole) {
            const std::uint32_t *top = widenedRow(rows.first, rows.first % 2),
                                *bottom = widenedRow(rows.next, rows.next % 2);
            MixRows(top, bottom, rows.weight, width, drawnRow(y));
        }
    return out;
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
    if (width >= picture.width && height >= picture.height) return Enlarge(picture, width, height);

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
