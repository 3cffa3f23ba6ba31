// JPEG is lossy, so decoded colours are compared with a tolerance; sizes,
// opacity and refusals are exact.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/picture/IconWriter.h"
#include "platform/picture/Jpeg.h"

namespace vanishio {
namespace {

// Four flat quadrants: red, green, blue, white.
Bitmap Quadrants(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            b.at(x, y) = OpaquePixel(bottom ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000));
        }
    return b;
}

// The four bytes are compared one by one, the opacity in the top byte included, so a large error
// in one channel cannot hide behind three good ones. They become int before the subtraction: 0xFE
// - 0xFF must give -1, not wrap.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class JpegKinds : public testing::TestWithParam<bool> {};

TEST_P(JpegKinds, DecodesToOpaquePixelsOfTheRightSizeAndColour) {
    // The quadrant edges lie at x = 32 and y = 24; of the points sampled below, (20, 20) comes
    // nearest, four rows short of an edge.
    const Bitmap picture = Quadrants(64, 48);
    const auto file = WriteJpeg(picture, {.quality = 95, .progressive = GetParam()});
    const auto decoded = DecodeJpeg(file);
    ASSERT_TRUE(decoded) << decoded.error().message;
    ASSERT_EQ(decoded->width, 64);
    ASSERT_EQ(decoded->height, 48);
    for (std::uint32_t p : decoded->pixels) ASSERT_EQ(p >> 24, 0xFFu);
    // Away from the quadrant edges, where chroma subsampling blurs.
    for (auto [x, y] : {std::pair{4, 4}, {60, 4}, {4, 44}, {60, 44}, {20, 20}})
        EXPECT_TRUE(Near(decoded->at(x, y), picture.at(x, y), 8))
            << std::hex << decoded->at(x, y) << " at " << std::dec << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(BaselineAndProgressive, JpegKinds, testing::Bool(),
                         [](const auto& info) { return info.param ? "Progressive" : "Baseline"; });

// Neither side is a multiple of 8: 87 is 10 blocks and 7 columns, 126 is 15 blocks and 6 rows, so
// the decoder must crop the padded last blocks.
TEST(Jpeg, OddSizesDecodeWhole) {
    const auto decoded = DecodeJpeg(WriteJpeg(Quadrants(87, 126)));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, 87);
    EXPECT_EQ(decoded->height, 126);
}

TEST(Jpeg, EveryTruncationIsRefusedNotPadded) {
    for (bool progressive : {false, true}) {
        const auto file = WriteJpeg(Quadrants(40, 40), {.progressive = progressive});
        // Cutting off the final EOI marker alone leaves a whole picture; anything more is damage.
        for (std::size_t size = 0; size + 2 < file.size(); size += 7) {
            // Lengths 0, 7, 14 and so on are tried, the empty file among them; the loop's bound
            // keeps each at least three bytes short of the whole.
            const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
            const auto decoded = DecodeJpeg(cut);
            EXPECT_FALSE(decoded) << (progressive ? "progressive" : "baseline") << " cut to " << size;
            if (!decoded) {
                EXPECT_FALSE(decoded.error().message.empty());
            }
        }
    }
}

TEST(Jpeg, GarbageIsRefused) {
    std::vector<std::uint8_t> garbage(500);
    // A fixed pattern that begins 0x0B, 0x30, which is no JPEG start marker. Once the marker is
    // written in below, the byte after it is 2 * 37 + 11 = 0x55, where 0xFF should introduce a
    // segment.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    EXPECT_FALSE(DecodeJpeg(garbage));
    EXPECT_FALSE(DecodeJpeg({}));
    garbage[0] = 0xFF;
    garbage[1] = 0xD8;  // a start marker, then nonsense
    EXPECT_FALSE(DecodeJpeg(garbage));
}

TEST(Jpeg, CorruptScanDataIsRefused) {
    // No two pixels are alike, which makes for a long scan, so that three quarters into the file
    // lies in coded data.
    Bitmap busy(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            busy.at(x, y) = OpaquePixel(static_cast<std::uint32_t>(x * 4 << 16 | y * 4 << 8 | (x ^ y)));
    auto file = WriteJpeg(busy, {.progressive = false});
    // Well past the tables, into the entropy-coded data: a run of end markers.
    const std::size_t from = file.size() * 3 / 4;
    // Within coded data a 0xFF byte is followed by a stuffed zero, so 0xFF 0xD9 can only read as a
    // marker: the scan ends with blocks still owed.
    for (std::size_t i = from; i < from + 16; i += 2) {
        file[i] = 0xFF;
        file[i + 1] = 0xD9;
    }
    EXPECT_FALSE(DecodeJpeg(file));
}

TEST(Jpeg, RandomDamageIsEitherRefusedOrDecodedWhole) {
    for (bool progressive : {false, true}) {
        const auto valid = WriteJpeg(Quadrants(24, 24), {.progressive = progressive});
        std::mt19937 random(progressive ? 11 : 5);
        // Both bounds are inclusive. Starting at 2 leaves the two-byte start marker whole, so the
        // file still opens as a JPEG.
        std::uniform_int_distribution<std::size_t> where(2, valid.size() - 1);
        for (int round = 0; round < 400; ++round) {
            std::vector<std::uint8_t> damaged = valid;
            for (int i = 0; i < 1 + round % 3; ++i) damaged[where(random)] = static_cast<std::uint8_t>(random());
            const auto decoded = DecodeJpeg(damaged);
            if (decoded) {
                // Widened before multiplying, as damaged sizes could overflow an int.
                ASSERT_EQ(decoded->pixels.size(), static_cast<std::size_t>(decoded->width) * decoded->height);
            }
        }
    }
}

TEST(Jpeg, AHeaderClaimingAHugePictureIsRefusedBeforeAllocating) {
    // Baseline, because a progressive file keeps its size under SOF2 (0xC2), which the search
    // below does not look for.
    auto file = WriteJpeg(Quadrants(16, 16), {.progressive = false});
    for (std::size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
            file[i + 5] = file[i + 7] = 0xEA;          // 60000
            file[i + 6] = file[i + 8] = 0x60;
            break;
        }
    const auto decoded = DecodeJpeg(file);
    ASSERT_FALSE(decoded);
    // The size in the message ties the refusal to the claimed dimensions, 14.4 GB at four bytes a
    // pixel, and not to some other fault in the file.
    EXPECT_NE(decoded.error().message.find("60000x60000"), std::string::npos) << decoded.error().message;
}

}  // namespace
}  // namespace vanishio
