// The seven icons as their embedded files lay them out, read byte by byte
// rather than through the program's decoder (which turns a mask into alpha
// and so could hide one): every image's size and depth in the directory and
// in its bitmap, the bitmap followed by its 1-bit AND mask, and whether that
// mask hides any pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "assets/Assets.h"

namespace vanishio::assets {
namespace {

struct Image {
    int side, bpp;
    bool operator==(const Image&) const = default;
};

struct IconFile {
    const PictureAsset* asset;
    std::vector<Image> images;  // in the file's order
    bool masked;                // every image hides some pixels; otherwise none hides any
};

const std::vector<IconFile> kIcons = {
    {&iconCard, {{32, 24}}, false},
    {&iconLogo, {{32, 24}}, false},
    {&iconBlocks, {{32, 4}, {16, 4}}, true},
    {&iconKey, {{32, 4}}, true},
    {&iconWarning, {{32, 4}, {32, 1}}, true},
    {&iconQuestion, {{32, 4}, {16, 4}}, true},
    {&iconFlag, {{32, 4}, {22, 4}, {16, 4}, {14, 4}, {12, 4}, {10, 4}}, true},
};

void PrintTo(const IconFile& icon, std::ostream* out) { *out << icon.asset->name; }

int U16(std::span<const std::uint8_t> d, std::size_t at) { return d[at] | d[at + 1] << 8; }
std::int64_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::int64_t>(U16(d, at)) | static_cast<std::int64_t>(U16(d, at + 2)) << 16;
}

// One image as its directory entry and its bitmap describe it; a fault in
// the layout is a test failure.
struct Laid {
    Image image;
    bool hidesAny = false;
};

void ReadImage(std::span<const std::uint8_t> file, std::size_t entry, Laid& out) {
    const int side = file[entry] == 0 ? 256 : file[entry];
    EXPECT_EQ(file[entry + 1] == 0 ? 256 : file[entry + 1], side) << "square";
    const int bpp = U16(file, entry + 6);
    EXPECT_EQ(file[entry + 2], bpp < 8 ? 1 << bpp : 0) << "the directory's colour count";
    EXPECT_EQ(U16(file, entry + 4), 1) << "planes";
    const std::int64_t size = U32(file, entry + 8), offset = U32(file, entry + 12);
    ASSERT_LE(offset + size, static_cast<std::int64_t>(file.size()));
    const std::span<const std::uint8_t> dib =
        file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    ASSERT_GE(dib.size(), 40u);
    EXPECT_EQ(U32(dib, 0), 40) << "a plain BITMAPINFOHEADER";
    EXPECT_EQ(U32(dib, 4), side);
    EXPECT_EQ(U32(dib, 8), 2 * side) << "the bitmap's height counts the mask's rows";
    EXPECT_EQ(U16(dib, 14), bpp) << "the bitmap's depth is the directory's";
    EXPECT_EQ(U32(dib, 16), 0) << "uncompressed";
    const std::size_t palette = bpp <= 8 ? std::size_t{4} << bpp : 0;
    const std::size_t colourRow = static_cast<std::size_t>((side * bpp + 31) / 32 * 4);
    const std::size_t maskRow = static_cast<std::size_t>((side + 31) / 32 * 4);
    const std::size_t mask = 40 + palette + colourRow * static_cast<std::size_t>(side);
    ASSERT_EQ(dib.size(), mask + maskRow * static_cast<std::size_t>(side)) << "colour rows, then the AND mask";
    out.image = {side, bpp};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (dib[mask + static_cast<std::size_t>(y) * maskRow + static_cast<std::size_t>(x / 8)] & (0x80 >> x % 8))
                out.hidesAny = true;
}

class EveryIcon : public testing::TestWithParam<IconFile> {};

TEST_P(EveryIcon, HasItsImagesEachWithItsMask) {
    const IconFile& want = GetParam();
    const std::span<const std::uint8_t> file = want.asset->bytes;
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(U16(file, 0), 0);
    EXPECT_EQ(U16(file, 2), 1) << "an icon, not a cursor";
    const std::size_t count = static_cast<std::size_t>(U16(file, 4));
    ASSERT_GE(file.size(), 6 + 16 * count);
    std::vector<Image> images;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        Laid laid;
        ReadImage(file, 6 + 16 * i, laid);
        images.push_back(laid.image);
        EXPECT_EQ(laid.hidesAny, want.masked) << (want.masked ? "no pixel is masked" : "some pixels are masked");
    }
    EXPECT_EQ(images, want.images);
}

std::string NameOf(const testing::TestParamInfo<IconFile>& info) { return std::string(info.param.asset->name); }

INSTANTIATE_TEST_SUITE_P(Seven, EveryIcon, testing::ValuesIn(kIcons), NameOf);

}  // namespace
}  // namespace vanishio::assets
