// Icons spelled out byte by byte pin the layout down independently of
// the writer; the writer then round-trips every depth, and a valid icon with
// one field broken at a time must be refused.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/picture/Icon.h"
#include "platform/picture/IconWriter.h"

namespace vanishio {
namespace {

// Checks the icon decoder, the icon writer and the choice of an image by size, all in memory.
// Small helpers assemble an icon from plain numbers and hand it to DecodeIcon, so the expected
// pixels owe nothing to WriteIcon. The later tests draw a patterned picture, write it and decode
// it again. The refusal tests start from such a written icon and overwrite fields at fixed
// offsets, so they rely on the writer putting a single image directly after its directory entry.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The 40 bytes of a BITMAPINFOHEADER, low byte first. The height is doubled because it counts the
// mask's rows as well as the colour rows. Width, doubled height and colour count get one byte
// each, so a height above 127 would be cut short. A colour count of 0 stands for the full palette
// of the depth.
std::vector<std::uint8_t> BitmapHeader(int width, int height, int bpp, int coloursUsed) {
    return Bytes({40, 0, 0, 0, width, 0, 0, 0, height * 2, 0, 0, 0, 1, 0, bpp, 0,  //
                  0,  0, 0, 0, 0,     0, 0, 0, 0,          0, 0, 0, 0, 0, 0,   0, coloursUsed, 0, 0, 0, 0, 0, 0, 0});
}

// The 6-byte file header and one 16-byte directory entry make 22 bytes, which is the offset
// written for the bitmap. The bitmap's length goes into a single byte, so `dib` may hold at most
// 255 bytes; the largest case below has 40 + 24 = 64.
std::vector<std::uint8_t> OneImageIcon(int width, int height, int bpp, const std::vector<std::uint8_t>& dib) {
    std::vector<std::uint8_t> out = Bytes(
        {0, 0, 1, 0, 1, 0, width, height, 0, 0, 1, 0, bpp, 0, static_cast<int>(dib.size()), 0, 0, 0, 22, 0, 0, 0});
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

struct LayoutCase {
    const char* what;
    int width, height, bpp, coloursUsed;
    std::vector<int> afterHeader;                             // palette, colours and mask, as the file has them
    std::vector<std::tuple<int, int, std::uint32_t>> pixels;  // x, y and what it decodes to
};

// In the monochrome case the colour byte 0x80 belongs to the top row and sets its left pixel to
// palette entry 1, white. The mask byte 0x40 belongs to the bottom row and clears x = 1. In the
// 16-colour case 0x05 holds two indexes: 0 is the one palette entry, white, and 5 lies past it, so
// black. In the 32-bit case both alpha bytes are 0, so the mask decides instead.
TEST(IconLayout, EachLayoutSpelledOutDecodesToItsPixels) {
    const LayoutCase cases[] = {
        {"monochrome: rows run bottom up and the mask clears",
         2,
         2,
         1,
         0,
         {0,    0, 0, 0, 0xFF, 0xFF, 0xFF, 0,   // palette: black, white
          0x00, 0, 0, 0, 0x80, 0,    0,    0,   // colours: bottom row, then top row
          0x40, 0, 0, 0, 0x00, 0,    0,    0},  // mask: bottom-right is transparent
         {{0, 0, 0xFFFFFFFF}, {1, 0, 0xFF000000}, {0, 1, 0xFF000000}, {1, 1, 0}}},
        {"true colour: blue, green, red, each row padded to four bytes",
         1,
         2,
         24,
         0,
         {0x01, 0x02, 0x03, 0xEE, 0x0A, 0x0B, 0x0C, 0xEE, 0, 0, 0, 0, 0, 0, 0, 0},
         {{0, 0, 0xFF0C0B0A}, {0, 1, 0xFF030201}}},
        {"16 colours: pixels past a short palette are black",
         2,
         1,
         4,
         1,
         {0xFF, 0xFF, 0xFF, 0, 0x05, 0, 0, 0, 0, 0, 0, 0},
         {{0, 0, 0xFFFFFFFF}, {1, 0, 0xFF000000}}},
        {"32 bits without alpha: the mask clears",
         2,
         1,
         32,
         0,
         {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0, 0x40, 0, 0, 0},
         {{0, 0, 0xFF302010}, {1, 0, 0}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> dib = BitmapHeader(c.width, c.height, c.bpp, c.coloursUsed);
        for (int b : c.afterHeader) dib.push_back(static_cast<std::uint8_t>(b));
        auto icon = DecodeIcon(OneImageIcon(c.width, c.height, c.bpp, dib));
        ASSERT_TRUE(icon) << icon.error().message;
        // Must hold before the lines below index the first image.
        ASSERT_EQ(icon->size(), 1u);
        EXPECT_EQ((*icon)[0].bitsPerPixel, c.bpp);
        for (const auto& [x, y, want] : c.pixels) EXPECT_EQ((*icon)[0].bitmap.at(x, y), want) << x << "," << y;
    }
}

// A picture using the colours of `palette`, with a diagonal of transparent pixels.
Bitmap Pattern(int width, int height, std::span<const std::uint32_t> palette) {
    // Pixel (1, 3) gives 1 + 6 = 7, so it is transparent; (1, 0) takes palette entry 3, or entry 1
    // of a two-colour palette. Transparent pixels are 0 throughout, colour included, so that a
    // decoded picture can be compared exactly. The palette must not be empty, as its size is the
    // divisor.
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.at(x, y) = (x + 2 * y) % 7 == 0 ? 0u : OpaquePixel(palette[(x * 3 + y * 5) % palette.size()]);
    return b;
}

struct DepthCase {
    int bpp;
    int width, height;
};

class IconRoundTrip : public testing::TestWithParam<DepthCase> {};

TEST_P(IconRoundTrip, DecodesWhatWasWrittenPixelForPixel) {
    const auto [bpp, width, height] = GetParam();
    // The picture may use only colours its depth can store. The 200 made-up colours are all
    // different, and serve 8, 24 and 32 bits alike.
    std::vector<std::uint32_t> colours;
    if (bpp == 1) colours.assign(kMonochromeColours.begin(), kMonochromeColours.end());
    else if (bpp == 4) colours.assign(kStandard16Colours.begin(), kStandard16Colours.end());
    else
        for (int i = 0; i < 200; ++i) colours.push_back(static_cast<std::uint32_t>(i * 0x010307 + 0x102030) & 0xFFFFFF);
    const Bitmap picture = Pattern(width, height, colours);
    std::span<const std::uint32_t> palette;
    // Only the 8-bit image brings its own palette; for 1 and 4 bits it stays empty and the colours
    // come from the fixed sets.
    if (bpp == 8) palette = colours;
    // The source only points at the picture, which therefore has to outlive the call to WriteIcon.
    const IconImageSource source{&picture, bpp, palette};
    auto file = WriteIcon(std::span(&source, 1));
    ASSERT_TRUE(file) << file.error().message;
    auto icon = DecodeIcon(*file);
    ASSERT_TRUE(icon) << icon.error().message;
    ASSERT_EQ(icon->size(), 1u);
    EXPECT_EQ((*icon)[0].bitsPerPixel, bpp);
    EXPECT_EQ((*icon)[0].bitmap, picture);
}

// Rows are padded to four bytes: 3 pixels of 4 bits fill 12 bits and still take 4 bytes, and 14
// pixels of 24 bits take 42 bytes padded to 44. A width of 256 does not fit the directory's
// one-byte field, which holds 0 for it.
INSTANTIATE_TEST_SUITE_P(EveryDepth, IconRoundTrip,
                         testing::Values(DepthCase{1, 32, 32}, DepthCase{4, 32, 32}, DepthCase{8, 32, 32},
                                         DepthCase{24, 32, 32}, DepthCase{32, 32, 32},
                                         // odd widths exercise the row padding of every depth
                                         DepthCase{1, 10, 10}, DepthCase{4, 22, 22}, DepthCase{4, 3, 5},
                                         DepthCase{24, 14, 14}, DepthCase{24, 1, 1}, DepthCase{8, 256, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.bpp) + "bpp_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(Icon, ThirtyTwoBitImagesUseTheirAlphaWhereTheyHaveOne) {
    Bitmap picture(2, 1);
    // Alpha 0x80 with red 0x40 is a full-range red of about 0x80 scaled by one half. The exact
    // comparison below means the stored form has to come back to 0x40.
    picture.at(0, 0) = 0x80400000;  // half-transparent red, premultiplied
    picture.at(1, 0) = 0xFF00FF00;
    const IconImageSource source{&picture, 32, {}};
    auto icon = DecodeIcon(*WriteIcon(std::span(&source, 1)));
    ASSERT_TRUE(icon) << icon.error().message;
    EXPECT_EQ((*icon)[0].bitmap, picture);
}

TEST(Icon, KeepsEveryImageInDirectoryOrder) {
    // The first two share a size and differ in depth and pixels, so sorting by size or merging
    // equal sizes would show up.
    const Bitmap big = Pattern(32, 32, kStandard16Colours), mono = Pattern(32, 32, kMonochromeColours),
                 small = Pattern(16, 16, kStandard16Colours);
    const IconImageSource sources[] = {{&big, 4, {}}, {&mono, 1, {}}, {&small, 4, {}}};
    auto icon = DecodeIcon(*WriteIcon(sources));
    ASSERT_TRUE(icon) << icon.error().message;
    ASSERT_EQ(icon->size(), 3u);
    EXPECT_EQ((*icon)[0].bitmap, big);
    EXPECT_EQ((*icon)[1].bitmap, mono);
    EXPECT_EQ((*icon)[2].bitmap, small);
}

TEST(Icon, TheWriterRefusesAColourOutsideThePalette) {
    // The colour is not among the sixteen standard ones and no palette is given, so the writer has
    // to fail, not settle for the closest colour.
    const Bitmap picture(4, 4, OpaquePixel(0x123456));
    const IconImageSource source{&picture, 4, {}};
    EXPECT_FALSE(WriteIcon(std::span(&source, 1)));
}

// ---- Malformed data ---------------------------------------------------------

std::vector<std::uint8_t> ValidIcon() {
    // Built once and kept, while each caller gets its own copy of the file's bytes to damage.
    static const Bitmap picture = Pattern(32, 32, kStandard16Colours);
    const IconImageSource source{&picture, 4, {}};
    return *WriteIcon(std::span(&source, 1));
}

// Writes low byte first, as icon files do. The two bytes must already exist, since the vector is
// not grown.
void Set16(std::vector<std::uint8_t>& d, std::size_t at, unsigned v) {
    d[at] = static_cast<std::uint8_t>(v);
    d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Set32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    // Low half first: 0xFFFFFFF0 is stored as F0 FF FF FF.
    Set16(d, at, v & 0xFFFF);
    Set16(d, at + 2, v >> 16);
}

// Offsets in a file with exactly one image: the entry follows the 6-byte header, its length field
// is at 14 and its offset field at 18, and the bitmap starts at 6 + 16 = 22.
constexpr std::size_t kEntry = 6, kLength = kEntry + 8, kOffset = kEntry + 12, kDib = 22;

struct Malformed {
    // Also becomes the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> breakIt;
};

class MalformedIcon : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedIcon, IsRefusedWithAMessage) {
    std::vector<std::uint8_t> data = ValidIcon();
    // Shows that the untouched icon decodes, so the refusal below can only come from the damage.
    ASSERT_TRUE(DecodeIcon(data));
    GetParam().breakIt(data);
    auto icon = DecodeIcon(data);
    ASSERT_FALSE(icon) << GetParam().name;
    EXPECT_FALSE(icon.error().message.empty());
}

// Cuts the file and the entry's length to `keep` bytes of the image.
void CutImage(std::vector<std::uint8_t>& d, std::size_t keep) {
    // Length and file shrink together, so the entry still fits the file and the shortage shows
    // only against what the bitmap's own header calls for.
    d.resize(kDib + keep);
    Set32(d, kLength, static_cast<std::uint32_t>(keep));
}

// Each change hits one check. An offset of 0xFFFFFFF0 plus the length wraps to a small number in
// 32-bit arithmetic. 0xFFFFFFE0 is -32 as a signed width, and 0xFFFFFFC0 is -64, a doubled -32. A
// doubled height of 63 has no whole half. Cutting at 40 + 64 + 100 keeps the header, sixteen
// 4-byte palette entries and 100 of the 512 pixel bytes. At 32 bits the pixels alone would need
// 4096 bytes.
const Malformed kMalformed[] = {
    {"Empty", [](auto& d) { d.clear(); }},
    {"TruncatedHeader", [](auto& d) { d.resize(4); }},
    {"TruncatedDirectory", [](auto& d) { d.resize(12); }},
    {"CursorNotIcon", [](auto& d) { Set16(d, 2, 2); }},
    {"ReservedNotZero", [](auto& d) { Set16(d, 0, 1); }},
    {"ZeroImages", [](auto& d) { Set16(d, 4, 0); }},
    {"MoreImagesThanTheDirectoryHolds", [](auto& d) { Set16(d, 4, 0xFFFF); }},
    {"OffsetPastTheEnd", [](auto& d) { Set32(d, kOffset, static_cast<std::uint32_t>(d.size())); }},
    {"OffsetNearFourGigabytes", [](auto& d) { Set32(d, kOffset, 0xFFFFFFF0u); }},
    {"LengthPastTheEnd", [](auto& d) { Set32(d, kLength, static_cast<std::uint32_t>(d.size())); }},
    {"HugeLength", [](auto& d) { Set32(d, kLength, 0xFFFFFFFFu); }},
    {"TruncatedBitmapHeader", [](auto& d) { CutImage(d, 30); }},
    {"BitmapHeaderTooShort", [](auto& d) { Set32(d, kDib, 12); }},
    {"BitmapHeaderSizeHuge", [](auto& d) { Set32(d, kDib, 0xFFFFFF00u); }},
    {"ZeroWidth", [](auto& d) { Set32(d, kDib + 4, 0); }},
    {"ZeroHeight", [](auto& d) { Set32(d, kDib + 8, 0); }},
    {"NegativeWidth", [](auto& d) { Set32(d, kDib + 4, 0xFFFFFFE0u); }},
    {"NegativeHeight", [](auto& d) { Set32(d, kDib + 8, 0xFFFFFFC0u); }},
    {"OddDoubledHeight", [](auto& d) { Set32(d, kDib + 8, 63); }},
    {"WidthOver256", [](auto& d) { Set32(d, kDib + 4, 257); }},
    {"HeightOver256", [](auto& d) { Set32(d, kDib + 8, 2 * 257); }},
    {"HugeWidth", [](auto& d) { Set32(d, kDib + 4, 0x7FFFFFFF); }},
    {"HugeHeight", [](auto& d) { Set32(d, kDib + 8, 0x7FFFFFFE); }},
    {"ZeroPlanes", [](auto& d) { Set16(d, kDib + 12, 0); }},
    {"SevenBitsPerPixel", [](auto& d) { Set16(d, kDib + 14, 7); }},
    {"ZeroBitsPerPixel", [](auto& d) { Set16(d, kDib + 14, 0); }},
    {"Compressed", [](auto& d) { Set32(d, kDib + 16, 1); }},
    {"PaletteLargerThanTheDepth", [](auto& d) { Set32(d, kDib + 32, 17); }},
    {"PaletteHuge", [](auto& d) { Set32(d, kDib + 32, 0xFFFFFFFFu); }},
    {"PaletteCutOff", [](auto& d) { CutImage(d, 40 + 30); }},
    {"PixelsCutOff", [](auto& d) { CutImage(d, 40 + 64 + 100); }},
    {"MaskCutOff", [](auto& d) { CutImage(d, d.size() - kDib - 1); }},
    {"DeeperThanTheDataHolds", [](auto& d) { Set16(d, kDib + 14, 32); }},
    {"PngCompressed", [](auto& d) { std::memcpy(&d[kDib], "\x89PNG\r\n\x1a\n", 8); }},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedIcon, testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Icon, EveryTruncationIsRefused) {
    const std::vector<std::uint8_t> data = ValidIcon();
    // Includes the empty file and the one short by a single byte, so the image's data has to run
    // to the very end of the file.
    for (std::size_t size = 0; size < data.size(); ++size) {
        const std::vector<std::uint8_t> cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(DecodeIcon(cut)) << "cut to " << size << " bytes";
    }
}

TEST(Icon, RandomDamageIsEitherRefusedOrDecodedWhole) {
    const Bitmap big = Pattern(32, 32, kStandard16Colours), small = Pattern(16, 16, kMonochromeColours);
    const IconImageSource sources[] = {{&big, 4, {}}, {&small, 1, {}}};
    const std::vector<std::uint8_t> valid = *WriteIcon(sources);
    // A fixed seed repeats the same damage on each run with the same standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> damaged = valid;
        // mostly the headers, where a bad byte changes a size or an offset
        std::uniform_int_distribution<std::size_t> where(0, round % 2 ? 100 : damaged.size() - 1);
        // Changes one to four bytes: round 4 makes one change, round 7 four. A position can be
        // drawn twice, or a byte replaced by its own value.
        for (int i = 0; i < 1 + round % 4; ++i) damaged[where(random)] = static_cast<std::uint8_t>(random());
        auto icon = DecodeIcon(damaged);
        // Refusal is a good outcome here. Damage to a colour or mask byte can still leave a valid
        // icon, so only the pixel count is checked against the size, not the colours.
        if (!icon) continue;
        for (const IconImage& image : *icon)
            ASSERT_EQ(image.bitmap.pixels.size(), static_cast<std::size_t>(image.bitmap.width) * image.bitmap.height);
    }
}

// ---- Choosing an image --------------------------------------------------------

std::vector<IconImage> Sizes(std::initializer_list<std::pair<int, int>> sizeAndDepth) {
    std::vector<IconImage> images;
    // The bitmaps stay blank, as the expected answers depend on size and depth alone.
    for (auto [size, bpp] : sizeAndDepth) images.push_back({Bitmap(size, size), bpp});
    return images;
}

TEST(NearestIconImage, PicksTheNearestSizeTheLargerOnATieAndTheDeeperAmongEquals) {
    const auto flag = Sizes({{32, 4}, {22, 4}, {16, 4}, {14, 4}, {12, 4}, {10, 4}});
    // The results are positions in the list, not sizes: position 2 is the 16-pixel image.
    EXPECT_EQ(NearestIconImage(flag, 16), 2u);
    EXPECT_EQ(NearestIconImage(flag, 48), 0u);
    // 22 is 2 away and 32 is 8 away, so the nearer one wins although it has to be enlarged.
    EXPECT_EQ(NearestIconImage(flag, 24), 1u);
    EXPECT_EQ(NearestIconImage(flag, 11), 4u);  // 10 and 12 tie: the larger
    EXPECT_EQ(NearestIconImage(flag, 1), 5u);
    // Both are 8 away and the larger stands last here, but first in the tie at 11, so list order
    // cannot be what settles it.
    EXPECT_EQ(NearestIconImage(Sizes({{16, 4}, {32, 4}}), 24), 1u);
    // The deeper image stands last here and first in the next line, again to rule out list order.
    EXPECT_EQ(NearestIconImage(Sizes({{32, 1}, {32, 4}}), 32), 1u);
    EXPECT_EQ(NearestIconImage(Sizes({{32, 4}, {32, 1}}), 16), 0u);
}

}  // namespace
}  // namespace vanishio
