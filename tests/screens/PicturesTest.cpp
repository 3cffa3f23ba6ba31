// The nineteen pictures as the program carries them: each decodes with the
// sizes, depths and grounds it should have; the JPEGs are progressive JFIF
// 1.01 at 96 dpi by their own markers; every image control is exactly its
// picture's size (plus the border); and a screen shown at 96 dpi has its
// pictures, unscaled, where its table puts them, and its window icon.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/picture/Icon.h"
#include "platform/picture/IconWriter.h"
#include "runtime/Pictures.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"
#include "tests/support/ShownImage.h"
#include "tests/support/Silence.h"

namespace vanishio::screens {
namespace {

using vanishio::testing::ShownImage;
using vanishio::testing::Silence;

// How the pixels without colour are expected to lie, as the decode test checks it: Opaque allows
// no zero pixel, OpaqueWhite also wants the four corners white, and Transparent wants some pixels
// zero but not all, the bottom-left corner among them.
enum class Ground { Opaque, OpaqueWhite, Transparent };

struct Size {
    int side, bpp;
};

// One row of what a picture must decode to. Copying a row copies only the handle to its icon list,
// not the sizes; the sizes live as long as kExpected, so ValuesIn and Jpegs may copy rows freely.
struct ExpectedAsset {
    // Rows are told apart by this address, not by the asset's name.
    const PictureAsset* asset;
    int width, height;                  // JPEG
    // An empty list marks the row as a JPEG: the decode test branches on it and Jpegs() filters by
    // it. For an icon the order counts, since image i is compared with entry i.
    std::initializer_list<Size> icons;  // icon images in order
    Ground ground;
};

constexpr ExpectedAsset kExpected[] = {
    {&cardJackClubs, 87, 126, {}, Ground::Opaque},
    {&cardKingDiamonds, 87, 126, {}, Ground::Opaque},
    {&cardQueenClubs, 87, 126, {}, Ground::Opaque},
    {&cardJackHearts, 87, 126, {}, Ground::Opaque},
    {&cardKingSpades, 87, 126, {}, Ground::Opaque},
    {&cardQueenHearts, 86, 126, {}, Ground::Opaque},
    {&cardKingClubs, 87, 126, {}, Ground::Opaque},
    {&cardJackDiamonds, 87, 126, {}, Ground::Opaque},
    {&cardQueenSpades, 87, 126, {}, Ground::Opaque},
    {&cardQueenDiamonds, 87, 126, {}, Ground::Opaque},
    {&cardJackSpades, 87, 126, {}, Ground::Opaque},
    {&splashPicture, 213, 300, {}, Ground::Opaque},
    {&iconCard, 32, 32, {{32, 24}}, Ground::Opaque},
    {&iconLogo, 32, 32, {{32, 24}}, Ground::OpaqueWhite},
    {&iconBlocks, 32, 32, {{32, 4}, {16, 4}}, Ground::Transparent},
    {&iconKey, 32, 32, {{32, 4}}, Ground::Transparent},
    {&iconWarning, 32, 32, {{32, 4}, {32, 1}}, Ground::Transparent},
    {&iconQuestion, 32, 32, {{32, 4}, {16, 4}}, Ground::Transparent},
    {&iconFlag, 32, 32, {{32, 4}, {22, 4}, {16, 4}, {14, 4}, {12, 4}, {10, 4}}, Ground::Transparent},
};

// A row for each of the program's nineteen pictures, so that the tests over
// the table see every one.
constexpr bool EachAssetOnce() {
    // Compares each row with the rows before it, at compile time. The count alone would not do:
    // nineteen rows naming one picture twice would leave another untested.
    for (std::size_t i = 0; i < std::size(kExpected); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (kExpected[i].asset == kExpected[j].asset) return false;
    return true;
}
static_assert(std::size(kExpected) == 19 && EachAssetOnce(), "the table names each of the nineteen pictures once");

// GoogleTest takes only letters, digits and underscores in a parameter's name, and no name twice
// in a suite, so the assets' names have to keep to that.
std::string NameOf(const ::testing::TestParamInfo<ExpectedAsset>& info) { return std::string(info.param.asset->name); }

class EveryAsset : public ::testing::TestWithParam<ExpectedAsset> {};

// True when the top byte, the alpha, is 0xFF in every pixel; an empty bitmap passes too.
bool Opaque(const Bitmap& b) {
    for (std::uint32_t p : b.pixels)
        if (p >> 24 != 0xFF) return false;
    return true;
}

TEST_P(EveryAsset, DecodesWithItsSizesDepthsAndGround) {
    const ExpectedAsset& want = GetParam();
    auto picture = DecodePicture(*want.asset);
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ(picture->Natural().width, want.width);
    EXPECT_EQ(picture->Natural().height, want.height);
    // A JPEG has one image and no mask, so its checks end here; the rest is for icons.
    if (want.icons.size() == 0) {
        EXPECT_EQ(want.asset->format, PictureFormat::Jpeg);
        ASSERT_EQ(picture->images.size(), 1u);
        EXPECT_TRUE(Opaque(picture->Natural()));
        return;
    }
    ASSERT_EQ(want.asset->format, PictureFormat::Icon);
    // Decoded a second time from the raw bytes, because the colour depth checked below is read
    // from the IconImage that DecodeIcon gives.
    auto icon = DecodeIcon(want.asset->bytes);
    ASSERT_TRUE(icon) << icon.error().message;
    // Has to stop the test on a mismatch, since the loop uses the same index into the expected
    // sizes.
    ASSERT_EQ(icon->size(), want.icons.size());
    for (std::size_t i = 0; i < icon->size(); ++i) {
        const IconImage& image = (*icon)[i];
        SCOPED_TRACE("image " + std::to_string(i + 1));
        EXPECT_EQ(image.bitmap.width, want.icons.begin()[i].side);
        EXPECT_EQ(image.bitmap.height, want.icons.begin()[i].side);
        EXPECT_EQ(image.bitsPerPixel, want.icons.begin()[i].bpp);
        std::set<std::uint32_t> colours;
        std::size_t masked = 0;
        for (std::uint32_t p : image.bitmap.pixels) {
            // A pixel that is zero throughout, alpha included, counts as masked. Opaque black is
            // 0xFF000000, so it lands among the colours as 0x000000 instead.
            if (p == 0) ++masked;
            else colours.insert(p & 0xFFFFFF);
        }
        switch (want.ground) {
        case Ground::Opaque: EXPECT_EQ(masked, 0u); break;
        case Ground::OpaqueWhite:
            EXPECT_EQ(masked, 0u);
            for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
                EXPECT_EQ(image.bitmap.at(x, y), 0xFFFFFFFFu) << x << "," << y;
            break;
        case Ground::Transparent:
            EXPECT_EQ(image.bitmap.at(0, image.bitmap.height - 1), 0u) << "the bottom-left corner shows through";
            EXPECT_GT(masked, 0u);
            EXPECT_LT(masked, image.bitmap.pixels.size());
            break;
        }
        // The alpha was stripped when the colours were gathered, so they compare directly with the
        // palette's entries. Images of 24 bits may hold any colour and are not checked.
        if (image.bitsPerPixel == 4) {
            for (std::uint32_t c : colours)
                EXPECT_NE(std::find(kStandard16Colours.begin(), kStandard16Colours.end(), c), kStandard16Colours.end())
                    << std::hex << c << " is not a standard colour";
        }
        // Equality of sets, so both black and white must occur among the unmasked pixels, and
        // nothing else.
        if (image.bitsPerPixel == 1) {
            EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
        }
    }
}

// What a JPEG's own markers say, read up to its first scan.
struct JpegMarkers {
    bool jfif = false;
    // Units start at -1 because 0 is a value a JFIF header may hold; a file without that header
    // cannot pass for one that has it.
    int version = 0, units = -1, xDensity = 0, yDensity = 0;
    std::vector<int> frames;  // SOFn marker codes
    int precision = 0, components = 0, width = 0, height = 0;
};

// Walks the segments from just after the start marker. Data that does not open with FF D8 gives
// back the defaults, which then fail the expectations.
JpegMarkers ReadMarkers(std::span<const std::uint8_t> d) {
    JpegMarkers m;
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return m;
    std::size_t at = 2;
    while (at + 4 <= d.size() && d[at] == 0xFF) {
        const int code = d[at + 1];
        // The length is big-endian and counts its own two bytes but not the marker's two. A
        // segment at offset 2 with length 16 has its 14-byte body at offsets 6 to 19, and the next
        // marker at 2 + 2 + 16 = 20.
        const std::size_t length = static_cast<std::size_t>(d[at + 2] << 8 | d[at + 3]);
        const std::span<const std::uint8_t> body = d.subspan(at + 4, std::min(length - 2, d.size() - at - 4));
        // Five bytes are compared, so the zero that ends the identifier must be there as well.
        // Twelve bytes are needed because the fields are read up to body[11].
        if (code == 0xE0 && body.size() >= 12 && std::equal(body.begin(), body.begin() + 5, "JFIF")) {
            m.jfif = true;
            // Major number in the high byte, minor in the low one: 1 and 1 make 0x0101.
            m.version = body[5] << 8 | body[6];
            m.units = body[7];
            m.xDensity = body[8] << 8 | body[9];
            m.yDensity = body[10] << 8 | body[11];
        }
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame. In the
        // frame header the height comes before the width.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC && body.size() >= 6) {
            m.frames.push_back(code);
            m.precision = body[0];
            m.height = body[1] << 8 | body[2];
            m.width = body[3] << 8 | body[4];
            m.components = body[5];
        }
        // Compressed data follows the scan header, not a chain of segments, so the walk cannot go
        // on past it.
        if (code == 0xDA) break;
        at += 2 + length;
    }
    return m;
}

class EveryJpeg : public ::testing::TestWithParam<ExpectedAsset> {};

std::vector<ExpectedAsset> Jpegs() {
    std::vector<ExpectedAsset> jpegs;
    for (const ExpectedAsset& a : kExpected)
        if (a.icons.size() == 0) jpegs.push_back(a);
    return jpegs;
}

TEST_P(EveryJpeg, IsProgressiveJfif101At96Dpi) {
    const ExpectedAsset& want = GetParam();
    const JpegMarkers m = ReadMarkers(want.asset->bytes);
    EXPECT_TRUE(m.jfif);
    EXPECT_EQ(m.version, 0x0101);
    EXPECT_EQ(m.units, 1) << "density in dots per inch";
    EXPECT_EQ(m.xDensity, 96);
    EXPECT_EQ(m.yDensity, 96);
    EXPECT_EQ(m.frames, std::vector<int>{0xC2}) << "one progressive frame, no baseline one";
    EXPECT_EQ(m.precision, 8);
    EXPECT_EQ(m.components, 3);
    EXPECT_EQ(m.width, want.width);
    EXPECT_EQ(m.height, want.height);
}

INSTANTIATE_TEST_SUITE_P(Nineteen, EveryAsset, ::testing::ValuesIn(kExpected), NameOf);
INSTANTIATE_TEST_SUITE_P(Twelve, EveryJpeg, ::testing::ValuesIn(Jpegs()), NameOf);

// ---- The screens -------------------------------------------------------------

TEST(Pictures, EveryImageControlIsItsPictureSizePlusItsBorder) {
    for (const ScreenDef* screen : kScreenTable)
        for (const ControlDef& c : screen->controls) {
            if (c.kind != ControlKind::Image) continue;
            auto picture = DecodePicture(*c.Picture);
            ASSERT_TRUE(picture) << c.Picture->name;
            // Two pixels on each side. At 15 twips to the pixel, a bordered picture of 87 x 126
            // needs a control of 91 x 130 pixels, which is 1365 x 1950 twips.
            const int border = c.BorderStyle == Border::FixedSingle ? 4 : 0;
            EXPECT_EQ(c.Width, (picture->Natural().width + border) * 15) << screen->name << "." << c.name;
            EXPECT_EQ(c.Height, (picture->Natural().height + border) * 15) << screen->name << "." << c.name;
        }
}

// The program's own screens on a desktop in memory; Show gives what was drawn.
class OnScreen : public ::testing::Test {
protected:
    OffscreenDesktop desktop;
    Silence sound;
    // Built from the desktop and the sound, so it must stay declared after them: members are
    // constructed in this order and destroyed in reverse.
    Trick trick{desktop, sound};

    const Bitmap& Show(const ScreenDef& screen) {
        trick.Manager().Show(screen);
        const Bitmap* shown = ShownImage(desktop, trick.Manager(), screen.name);
        // An ASSERT cannot be used in a function that returns a value; GoogleTest reports the
        // exception as a failure of the test instead.
        if (!shown) throw std::runtime_error("nothing drawn for " + std::string(screen.name));
        return *shown;
    }
};

// OnScreen is already a Test, so only the parameter interface is added; TestWithParam would bring
// in a second Test base. OnScreen itself stays free of parameters for the single tests at the end.
class ShownScreen : public OnScreen, public ::testing::WithParamInterface<const ScreenDef*> {};

TEST_P(ShownScreen, DrawsEachPictureUnscaledInsideItsControl) {
    const ScreenDef& screen = *GetParam();
    const Bitmap& shown = Show(screen);
    for (const ControlDef& c : screen.controls) {
        if (c.kind != ControlKind::Image) continue;
        const Bitmap picture = DecodePicture(*c.Picture)->Natural();
        // One side of the four-pixel border. A bordered control with Left at 120 twips has its
        // picture start at 120 / 15 + 2 = 10 pixels.
        const int inset = c.BorderStyle == Border::FixedSingle ? 2 : 0;
        const int left = c.Left / 15 + inset, top = c.Top / 15 + inset;
        // Counted rather than expected one by one, so that a misplaced picture gives one failure
        // and not thousands.
        int wrong = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (shown.at(left + x, top + y) != picture.at(x, y)) ++wrong;
        EXPECT_EQ(wrong, 0) << c.name << " (" << c.Picture->name << ") at " << left << "," << top;
    }
}

TEST_P(ShownScreen, CarriesEveryImageOfItsIconOnItsWindow) {
    const ScreenDef& screen = *GetParam();
    Show(screen);
    const auto window = trick.Manager().WindowOf(screen.name);
    ASSERT_TRUE(window);
    const OffscreenDesktop::Window* shown = desktop.Find(*window);
    ASSERT_NE(shown, nullptr);
    // A screen whose table names no icon must hand the desktop an empty list, not a substitute.
    if (!screen.Icon) {
        EXPECT_TRUE(shown->request.icons.empty());
        return;
    }
    auto icon = DecodePicture(*screen.Icon);
    ASSERT_TRUE(icon);
    // The whole list is compared, so a missing size or a changed order fails as well as a wrong
    // pixel.
    EXPECT_EQ(shown->request.icons, icon->images) << screen.Icon->name;
}

INSTANTIATE_TEST_SUITE_P(TheTen, ShownScreen, ::testing::ValuesIn(kScreenTable),
                         [](const auto& info) { return std::string(info.param->name); });

// Compares the whole of what is drawn, where the test over all screens looks only inside the image
// controls; a margin around the splash would show up here.
TEST_F(OnScreen, TheSplashWindowIsThePictureEdgeToEdge) {
    EXPECT_TRUE(Show(frmFlash) == DecodePicture(splashPicture)->Natural())
        << "the splash window is not exactly the picture";
}

TEST_F(OnScreen, TheFarewellShowsTheLogoAtEightEightWhileItsWindowShowsTheCard) {
    const Bitmap& shown = Show(frmA20);
    const Bitmap logo = DecodePicture(iconLogo)->Natural();
    // Keeps the loop's x within the logo, and makes 8 + 32 = 40 the first column past it.
    ASSERT_EQ(logo.width, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(shown.at(8 + x, 8 + y), logo.at(x, y)) << x << "," << y;
    // just outside the logo, the screen's own white
    EXPECT_EQ(shown.at(7, 7), 0xFFFFFFFFu);
    // The pixel diagonally past the logo's last one, which is drawn at 39, 39.
    EXPECT_EQ(shown.at(40, 40), 0xFFFFFFFFu);
    EXPECT_EQ(frmA20.Icon, &iconCard);
}

}  // namespace
}  // namespace vanishio::screens
