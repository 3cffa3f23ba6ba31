// What the X11 backend tells the window manager, checked without a display:
// frame hints per kind of frame, icon data, centring and the X resources it
// reads.

#include <gtest/gtest.h>

#include "platform/x11/DesktopResources.h"
#include "platform/x11/WindowHints.h"

namespace vanishio::x11 {
namespace {

using M = MotifHints;

struct FrameCase {
    const char* name;
    Frame frame;
    bool closeBox, minimiseBox, maximiseBox;
    unsigned long functions, decorations;
};

TEST(MotifHintsTest, EachKindOfFrameGetsExactlyItsDecorationsAndFunctions) {
    const FrameCase cases[] = {
        // Nothing but what the screen has: no close function without a close
        // box, or a window manager draws one.
        {"borderless", Frame::Undecorated, false, false, false, 0, 0},
        // The flags mean nothing without a title bar.
        {"borderless, flags set", Frame::Undecorated, true, true, true, 0, 0},
        {"caption only", Frame::TitleBar, false, false, false, M::kFuncMove, M::kDecorBorder | M::kDecorTitle},
        {"caption only, min/max asked", Frame::TitleBar, false, true, true, M::kFuncMove,
         M::kDecorBorder | M::kDecorTitle},
        {"close box", Frame::TitleBar, true, false, false, M::kFuncMove | M::kFuncClose,
         M::kDecorBorder | M::kDecorTitle | M::kDecorMenu},
        {"close, minimise, maximise", Frame::TitleBar, true, true, true,
         M::kFuncMove | M::kFuncClose | M::kFuncMinimise | M::kFuncMaximise,
         M::kDecorBorder | M::kDecorTitle | M::kDecorMenu | M::kDecorMinimise | M::kDecorMaximise},
    };
    for (const FrameCase& c : cases) {
        WindowSpec request;
        request.frame = c.frame;
        request.closeBox = c.closeBox;
        request.minimiseBox = c.minimiseBox;
        request.maximiseBox = c.maximiseBox;
        const MotifHints hints = MotifHintsFor(request);
        EXPECT_EQ(hints.flags, M::kFunctions | M::kDecorations) << c.name;
        EXPECT_EQ(hints.functions, c.functions) << c.name;
        EXPECT_EQ(hints.decorations, c.decorations) << c.name;
        // Never resizable, never "all functions".
        EXPECT_EQ(hints.functions & (M::kFuncResize | 1), 0u) << c.name;
    }
}

TEST(NetWmIconTest, ImagesFollowEachOtherWithSizesAndStraightAlpha) {
    Bitmap large(2, 1);
    large.at(0, 0) = 0xFF123456;  // opaque: unchanged
    large.at(1, 0) = 0x80400000;  // half transparent, premultiplied red 0x40
    Bitmap small(1, 1, 0x00000000);
    const Bitmap images[] = {large, small};
    const std::vector<unsigned long> data = NetWmIcon(images);
    const std::vector<unsigned long> expected = {2, 1, 0xFF123456, 0x80800000, 1, 1, 0x00000000};
    EXPECT_EQ(data, expected);
    EXPECT_TRUE(NetWmIcon({}).empty());
}

TEST(NetWmIconTest, UnpremultiplyingNeverOverflowsAChannel) {
    Bitmap odd(1, 1, 0x01FF0101);  // premultiplied colour brighter than its alpha allows
    const Bitmap images[] = {odd};
    EXPECT_EQ(NetWmIcon(images)[2], 0x01FFFFFFu);
}

TEST(CentredOriginTest, CentresTheOuterWindowFrameIncludedOnItsMonitor) {
    const struct {
        Rect monitor;
        int width, height;
        FrameExtents frame;
        Point want;
    } cases[] = {
        {{0, 0, 1024, 768}, 213, 300, {}, {405, 234}},
        // A 3-pixel frame and a 19-pixel title bar: the outer box is centred.
        {{0, 0, 1024, 768}, 345, 190, {3, 3, 22, 3}, {336, 276}},
        // The right-hand one of two monitors side by side.
        {{1024, 0, 800, 600}, 345, 190, {3, 3, 22, 3}, {1024 + 224, 192}},
        // Larger than the monitor, one way or both: the top-left corner, and
        // so the title bar, stays on it; the other way it is still centred.
        {{0, 0, 320, 240}, 213, 300, {}, {53, 0}},
        {{0, 0, 320, 240}, 390, 123, {4, 4, 24, 4}, {0, 44}},
        {{100, 50, 100, 100}, 120, 140, {}, {100, 50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredOrigin(c.monitor, c.width, c.height, c.frame), c.want)
            << c.width << "x" << c.height << " on " << c.monitor.width << "x" << c.monitor.height << "+" << c.monitor.x
            << "+" << c.monitor.y;
}

TEST(DesktopResourcesTest, ReadsDensityAndColourOverrides) {
    struct Case {
        const char* resources;
        int dpi;
        int colourIndex;  // -1: the standard scheme throughout
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"", 96, -1, 0},
        {"Xft.dpi:\t120\n", 120, -1, 0},
        {"Xft.dpi: 96.4\n", 96, -1, 0},
        {"Xft.dpi: 143.6\n", 144, -1, 0},
        {"Xft.dpi: none\n", 96, -1, 0},
        {"Xft.dpi: -5\n", 96, -1, 0},
        {"*dpi: 110\n", 110, -1, 0},
        {"Xft.antialias: 1\nVanishio.systemColour9: #FF8000\n", 96, 9, 0xFF8000},
        {"Vanishio.systemColour15: #00ff00\n", 96, 15, 0x00FF00},
        {"Vanishio.systemColour9: orange\n", 96, -1, 0},
        {"Vanishio.systemColour9: #FF80\n", 96, -1, 0},
        {"Vanishio.systemColour25: #FF8000\n", 96, -1, 0},  // past the table
        {"Other.systemColour9: #FF8000\n", 96, -1, 0},
    };
    for (const Case& c : cases) {
        const DesktopResources r = ParseDesktopResources(c.resources);
        EXPECT_EQ(r.dpi.value_or(kStandardDpi), c.dpi) << c.resources;
        SystemColours expected = SystemColours::Standard();
        if (c.colourIndex >= 0) expected.rgb[static_cast<std::size_t>(c.colourIndex)] = c.colour;
        EXPECT_EQ(r.colours, expected) << c.resources;
    }
}

}  // namespace
}  // namespace vanishio::x11
