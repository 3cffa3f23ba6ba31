// Pictures brought to the size they are drawn at: whole factors replicate
// each pixel, exactly; between them only the drawn pixels where two of the
// picture's meet are blended, by how much of each they cover; a mask's
// edge comes out partly covered, still premultiplied.

#include <gtest/gtest.h>

#include "runtime/PictureScaling.h"

namespace vanishio {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kClear = 0;

Bitmap Row(std::initializer_list<std::uint32_t> pixels) {
    Bitmap b(static_cast<int>(pixels.size()), 1);
    std::copy(pixels.begin(), pixels.end(), b.pixels.begin());
    return b;
}

TEST(PictureScaling, WholeFactorsReplicateEveryPixel) {
    Bitmap picture(3, 2);
    picture.pixels = {kBlack, kWhite, kRed, kClear, 0x80400000, 0xFF123456};
    for (const int factor : {1, 2, 3}) {
        SCOPED_TRACE(factor);
        const Bitmap drawn = ScalePicture(picture, 3 * factor, 2 * factor);
        ASSERT_EQ(drawn.width, 3 * factor);
        ASSERT_EQ(drawn.height, 2 * factor);
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                EXPECT_EQ(drawn.at(x, y), picture.at(x / factor, y / factor)) << x << ", " << y;
    }
}

TEST(PictureScaling, BetweenWholeFactorsOnlyWherePixelsMeetIsBlended) {
    const struct {
        const char* what;
        Bitmap picture;
        int width;
        Bitmap drawn;
    } cases[] = {
        {"1.5: the middle pixel is half of each", Row({kBlack, kWhite}), 3, Row({kBlack, 0xFF808080, kWhite})},
        {"1.25: an edge on a drawn pixel's edge stays hard",
         Row({kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite}), 10,
         Row({kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite, kWhite})},
        {"1.75: three quarters of the one, a quarter of the other", Row({kBlack, kWhite, kWhite, kWhite}), 7,
         Row({kBlack, 0xFF404040, kWhite, kWhite, kWhite, kWhite, kWhite})},
        {"a mask's edge is partly covered, premultiplied", Row({kClear, kRed}), 3, Row({kClear, 0x80800000, kRed})},
        {"one pixel fills any size", Row({0xFF336699}), 5,
         Row({0xFF336699, 0xFF336699, 0xFF336699, 0xFF336699, 0xFF336699})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScalePicture(c.picture, c.width, 1), c.drawn);
    }
}

// Where both axes blend, a drawn pixel where four of the picture's meet is a
// quarter of each; the rows between are the rows around them mixed.
TEST(PictureScaling, BetweenWholeFactorsBothAxesBlendAlike) {
    constexpr std::uint32_t kGrey = 0xFF808080;
    Bitmap checks(4, 2);
    checks.pixels = {kBlack, kWhite, kBlack, kWhite, kWhite, kBlack, kWhite, kBlack};
    Bitmap drawn(6, 3);
    drawn.pixels = {kBlack, kGrey, kWhite, kBlack, kGrey, kWhite,  //
                    kGrey,  kGrey, kGrey,  kGrey,  kGrey, kGrey,   //
                    kWhite, kGrey, kBlack, kWhite, kGrey, kBlack};
    EXPECT_EQ(ScalePicture(checks, 6, 3), drawn);

    // A mask over a colour: every drawn pixel stays premultiplied, no
    // channel above its alpha.
    Bitmap masked(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) masked.at(x, y) = (x + y) % 2 ? kRed : kClear;
    for (const std::uint32_t p : ScalePicture(masked, 6, 7).pixels)
        for (const int channel : {0, 8, 16}) EXPECT_LE((p >> channel) & 0xFF, p >> 24) << std::hex << p;
}

TEST(PictureScaling, NothingIsDrawnAtNoSize) {
    const Bitmap picture(4, 4, kRed);
    EXPECT_EQ(ScalePicture(picture, 0, 6).pixels.size(), 0u);
    EXPECT_EQ(ScalePicture(picture, 6, -1).pixels.size(), 0u);
    EXPECT_EQ(ScalePicture(Bitmap{}, 6, 6).pixels.size(), 0u);
}

// A picture that fills its inner area at 96 dpi fills it at every density;
// one that does not takes the same share of it.
TEST(PictureScaling, APictureTakesTheShareOfItsAreaItTakesAt96) {
    const struct {
        int natural, standard, inner, drawn;
    } cases[] = {
        {87, 87, 129, 129}, {32, 32, 48, 48}, {213, 213, 426, 426}, {20, 24, 36, 30}, {20, 24, 24, 20}, {5, 0, 10, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawnLength(c.natural, c.standard, c.inner), c.drawn)
            << c.natural << " in " << c.standard << " at 96, " << c.inner << " now";
}

}  // namespace
}  // namespace vanishio
