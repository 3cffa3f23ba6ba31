// The settings manager's property, from its bytes: both byte orders, the
// settings of other types skipped, and every way of being cut short or
// malformed refused rather than read past.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/x11/XSettings.h"

namespace vanishio::x11 {
namespace {

// Three settings, least significant byte first: a string, a colour and
// Xft/DPI at 192 (196608 = 192 x 1024).
const std::vector<std::uint8_t> kLeastFirst = {
    0,    0, 0,  0,    7,    0,    0,    0,   3,   0,   0,   0,  // order, serial 7, 3 settings
    1,    0, 13, 0,    'N',  'e',  't',  '/', 'T', 'h', 'e', 'm', 'e', 'N', 'a', 'm', 'e',  0,    0,    0,    0,
    0,    0, 0,  7,    0,    0,    0,    'A', 'd', 'w', 'a', 'i', 't', 'a', 0,  // string of 7
    2,    0, 9,  0,    'G',  't',  'k',  '/', 'C', 'o', 'l', 'o', 'r', 0,   0,   0,   0,    0,    0,    0,    0xff,
    0xff, 0, 0,  0x80, 0x80, 0xff, 0xff,                                                                       // colour
    0,    0, 7,  0,    'X',  'f',  't',  '/', 'D', 'P', 'I', 0,   1,   0,   0,   0,   0x00, 0x00, 0x03, 0x00,  // 196608
};

// Most significant byte first: a colour, then Xft/DPI at 144 (147456).
const std::vector<std::uint8_t> kMostFirst = {
    1,   0,   0,   0,   0,   0,   0,   9,   0,   0,   0,   2, 2, 0, 0,    9,    'G',  't',  'k',  '/',
    'C', 'o', 'l', 'o', 'r', 0,   0,   0,   0,   0,   0,   0, 0, 0, 0xff, 0xff, 0x80, 0x80, 0xff, 0xff,
    0,   0,   0,   7,   'X', 'f', 't', '/', 'D', 'P', 'I', 0, 0, 0, 0,    2,    0x00, 0x02, 0x40, 0x00,  // 147456
};

// Builds the smallest property that still decodes, one Xft/DPI integer and nothing else, so that a
// test can vary the value alone.
std::vector<std::uint8_t> OneInteger(std::int32_t value) {
    // Least significant byte first: a 12-byte header whose count is 1, the type and the name's
    // length (7), the name padded from 7 bytes to 8, and 4 zero bytes before the value, 28 in all.
    std::vector<std::uint8_t> data = {0, 0, 0,   0,   0,   0,   0,   0,   1,   0, 0, 0, 0, 0,
                                      7, 0, 'X', 'f', 't', '/', 'D', 'P', 'I', 0, 0, 0, 0, 0};
    // Unsigned before the shift, so a negative value gives its two's complement bytes: -1 becomes
    // four 0xff, and 96 * 1024 (0x18000) becomes 00 80 01 00.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return data;
}

TEST(XSettingsTest, ReadsTheIntegersInEitherByteOrderAndSkipsTheRest) {
    const struct {
        const std::vector<std::uint8_t>* data;
        std::int32_t dpi1024;
        int dpi;
    } cases[] = {{&kLeastFirst, 196608, 192}, {&kMostFirst, 147456, 144}};
    for (const auto& c : cases) {
        const Expected<XSettings> settings = DecodeXSettings(*c.data);
        ASSERT_TRUE(settings) << settings.error().message;
        // One entry from three settings in the first property and from two in the second: the
        // string and the colours leave nothing here, yet must be stepped over by their exact
        // padded size for Xft/DPI behind them to be found.
        EXPECT_EQ(settings->integers.size(), 1u);
        EXPECT_EQ(settings->integers.at("Xft/DPI"), c.dpi1024);
        EXPECT_EQ(DpiFromXSettings(*settings), c.dpi);
    }
}

TEST(XSettingsTest, EveryPropertyCutShortIsRefused) {
    // Stops one byte short of the full size, which is valid. The bytes after the cut are still in
    // the vector, so a decoder that ignored the span's length would succeed and fail the test.
    for (const auto* data : {&kLeastFirst, &kMostFirst})
        for (std::size_t length = 0; length < data->size(); ++length)
            EXPECT_FALSE(DecodeXSettings(std::span(data->data(), length))) << length << " of " << data->size();
}

// Each copy differs from a property that decodes in one field only, so a refusal can come from
// nothing else.
TEST(XSettingsTest, MalformedPropertiesAreRefused) {
    std::vector<std::uint8_t> badOrder = kLeastFirst;
    badOrder[0] = 2;
    std::vector<std::uint8_t> badType = kLeastFirst;
    badType[12] = 3;  // the first setting's type
    std::vector<std::uint8_t> countPastTheEnd = kLeastFirst;
    // A count of 4294967295 with three settings behind it.
    countPastTheEnd[8] = countPastTheEnd[9] = countPastTheEnd[10] = countPastTheEnd[11] = 0xff;
    std::vector<std::uint8_t> nameTooLong = kLeastFirst;
    nameTooLong[14] = nameTooLong[15] = 0xff;  // the first name's length
    std::vector<std::uint8_t> stringTooLong = kLeastFirst;
    // Rounded up to a multiple of four in 32 bits, this length would wrap to 0 and seem to fit.
    stringTooLong[36] = stringTooLong[37] = stringTooLong[38] = stringTooLong[39] = 0xff;  // "Adwaita"'s length
    for (const auto* data : {&badOrder, &badType, &countPastTheEnd, &nameTooLong, &stringTooLong})
        EXPECT_FALSE(DecodeXSettings(*data));
}

// Both ends of the range, 48 and 480, are taken, and 47 and 481 are not. A fraction is dropped:
// 144 * 1024 + 400 is about 144.4 and gives 144.
TEST(XSettingsTest, TheDensityIsTakenOnlyWithinTheRangeOfRealScreens) {
    const struct {
        std::int32_t value;  // 1024ths of a dot per inch
        std::optional<int> dpi;
    } cases[] = {
        {96 * 1024, 96},   {120 * 1024, 120},         {144 * 1024 + 400, 144},    {48 * 1024, 48},
        {480 * 1024, 480}, {47 * 1024, std::nullopt}, {481 * 1024, std::nullopt}, {-1, std::nullopt},
        {0, std::nullopt}, {INT32_MAX, std::nullopt}, {INT32_MIN, std::nullopt},
    };
    for (const auto& c : cases) {
        const Expected<XSettings> settings = DecodeXSettings(OneInteger(c.value));
        // Even a value out of range must decode: the property is well formed, and only
        // DpiFromXSettings turns the density down.
        ASSERT_TRUE(settings) << c.value;
        EXPECT_EQ(DpiFromXSettings(*settings), c.dpi) << c.value;
    }
    // With no Xft/DPI among the settings there is no density, rather than a default one.
    EXPECT_EQ(DpiFromXSettings(XSettings{}), std::nullopt);
}

}  // namespace
}  // namespace vanishio::x11
