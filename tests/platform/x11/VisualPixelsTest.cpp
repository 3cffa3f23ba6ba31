// The renderer's pixels on the TrueColor visuals of depth 15, 16, 24, 30 and
// 32, checked without a display.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/x11/VisualPixels.h"

namespace vanishio::x11 {
namespace {

// Checks the way from a visual's masks to image bytes in three steps: FormatForVisual turns masks
// into shifts and widths or refuses them, Pixel packs one colour with such a format, and
// ToVisualPixels does so for a whole image. The later tests write their formats by hand, so a
// fault in reading masks does not disturb them.
TEST(VisualPixelsTest, EachMaskIsOneRunWithinTheDepth) {
    const struct {
        const char* name;
        unsigned long red, green, blue;
        int depth, bitsPerPixel;
        // Each channel is {shift, width}: 0x07E0 covers bits 5 to 10, hence {5, 6}. The last
        // number holds the bits within the depth that no mask covers, set in every pixel. Each
        // nullopt row breaks one rule only.
        std::optional<PixelFormat> format;
    } cases[] = {
        {"24-bit", 0xFF0000, 0x00FF00, 0x0000FF, 24, 32, PixelFormat{}},
        {"24-bit BGR", 0x0000FF, 0x00FF00, 0xFF0000, 24, 32, PixelFormat{{0, 8}, {8, 8}, {16, 8}, 32, 0}},
        {"32-bit ARGB", 0xFF0000, 0x00FF00, 0x0000FF, 32, 32, PixelFormat{{16, 8}, {8, 8}, {0, 8}, 32, 0xFF000000}},
        {"16-bit 565", 0xF800, 0x07E0, 0x001F, 16, 16, PixelFormat{{11, 5}, {5, 6}, {0, 5}, 16, 0}},
        {"15-bit 555", 0x7C00, 0x03E0, 0x001F, 15, 16, PixelFormat{{10, 5}, {5, 5}, {0, 5}, 16, 0}},
        {"30-bit", 0x3FF00000, 0x000FFC00, 0x000003FF, 30, 32, PixelFormat{{20, 10}, {10, 10}, {0, 10}, 32, 0}},
        {"a mask with a gap", 0xF0F000, 0x000F00, 0x0000FF, 24, 32, std::nullopt},
        {"overlapping masks", 0xFF0000, 0x01FF00, 0x0000FF, 24, 32, std::nullopt},
        {"no mask", 0, 0x00FF00, 0x0000FF, 24, 32, std::nullopt},
        {"a mask past the depth", 0xFF000000, 0x00FF00, 0x0000FF, 24, 32, std::nullopt},
        {"24-bit pixels", 0xFF0000, 0x00FF00, 0x0000FF, 24, 24, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatForVisual(c.red, c.green, c.blue, c.depth, c.bitsPerPixel), c.format) << c.name;
}

TEST(VisualPixelsTest, ChannelsAreScaledToTheMaskAndRounded) {
    const PixelFormat rgb565{{11, 5}, {5, 6}, {0, 5}, 16, 0};
    EXPECT_EQ(rgb565.Pixel(0xFFFFFF), 0xFFFFu);
    EXPECT_EQ(rgb565.Pixel(0xFF0000), 0xF800u);
    EXPECT_EQ(rgb565.Pixel(0x00FF00), 0x07E0u);
    EXPECT_EQ(rgb565.Pixel(0x000000), 0u);
    // Green has six bits: 128 * 63 / 255 = 31.6, so 32; cutting off the fraction would give 31.
    EXPECT_EQ(rgb565.Pixel(0x808080), (16u << 11) | (32u << 5) | 16u);  // 128 * 31 / 255 = 15.6
    const PixelFormat rgb30{{20, 10}, {10, 10}, {0, 10}, 32, 0};
    // White has to fill all ten bits; shifting 255 left by two would reach only 1020 of 1023.
    EXPECT_EQ(rgb30.Pixel(0xFFFFFF), 0x3FFFFFFFu);
    EXPECT_EQ(rgb30.Pixel(0xC0C0C0), (770u << 20) | (770u << 10) | 770u);  // 192 * 1023 / 255 = 770.3
    const PixelFormat argb{{16, 8}, {8, 8}, {0, 8}, 32, 0xFF000000};
    EXPECT_EQ(argb.Pixel(0x123456), 0xFF123456u);
}

TEST(VisualPixelsTest, AnImageBecomesRowsOfThePixelSizeAlphaDropped) {
    Bitmap image(2, 1);
    image.at(0, 0) = 0xFF112233;
    image.at(1, 0) = 0xFFAABBCC;
    // The second argument only names the word type. The byte count must be a multiple of its size,
    // since memcpy copies every byte.
    auto words = [](const std::vector<std::uint8_t>& bytes, auto word) {
        std::vector<decltype(word)> out(bytes.size() / sizeof word);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    };
    const PixelFormat bgr{{0, 8}, {8, 8}, {16, 8}, 32, 0};
    EXPECT_EQ(words(ToVisualPixels(image, bgr), std::uint32_t{}), (std::vector<std::uint32_t>{0x332211, 0xCCBBAA}));
    const PixelFormat rgb565{{11, 5}, {5, 6}, {0, 5}, 16, 0};
    // Pixel's own values are checked above, so this compares only the packing into 16-bit words.
    EXPECT_EQ(words(ToVisualPixels(image, rgb565), std::uint16_t{}),
              (std::vector<std::uint16_t>{static_cast<std::uint16_t>(rgb565.Pixel(0x112233)),
                                          static_cast<std::uint16_t>(rgb565.Pixel(0xAABBCC))}));
    EXPECT_EQ(ToVisualPixels(image, rgb565).size(), 4u);
}

}  // namespace
}  // namespace vanishio::x11
