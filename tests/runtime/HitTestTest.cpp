// Which control takes a click: the button above all, then the topmost label
// or image whose box (cut to the client area) holds the point.

#include <gtest/gtest.h>

#include "runtime/Colours.h"
#include "runtime/HitTest.h"

namespace vanishio {
namespace {

using enum ControlKind;

// A transparent label over two images, a button overlapping the label, and an
// image reaching past the client area's right edge (client 100 x 60).
constexpr ControlDef kLabel{.kind = Label, .name = "Label1", .Caption = " ", .BackStyle = Back::Transparent};
constexpr ControlDef kButton{.kind = CommandButton, .name = "Command1"};
constexpr ControlDef kLeft{.kind = Image, .name = "Image1"};
constexpr ControlDef kRight{.kind = Image, .name = "Image2"};

const PlacedControl kControls[] = {
    {&kLabel, {20, 10, 60, 40}},
    {&kLeft, {0, 10, 30, 30}},
    {&kRight, {70, 10, 50, 30}},   // 20 px beyond the client edge
    {&kButton, {60, 40, 30, 15}},  // listed last, still above everything
};

TEST(HitTest, FindsTheControlThatTakesTheClick) {
    struct Case {
        int x, y;
        Hit::Kind kind;
        const ControlDef* control;
    } const cases[] = {
        {20, 10, Hit::Kind::Control, &kLabel},  // left and top edges belong to the box
        {79, 39, Hit::Kind::Control, &kLabel},  // last column inside
        {25, 20, Hit::Kind::Control, &kLabel},  // over an image: the label lies above it
        {19, 20, Hit::Kind::Control, &kLeft},   // the image's strip the label leaves
        {80, 20, Hit::Kind::Control, &kRight},  // right edge of the label is outside it
        {99, 20, Hit::Kind::Control, &kRight},
        {100, 20, Hit::Kind::Nothing, nullptr},  // past the client area: cut there
        {65, 45, Hit::Kind::Control, &kButton},  // the overlap goes to the button
        {89, 54, Hit::Kind::Control, &kButton},
        {5, 50, Hit::Kind::Screen, nullptr},  // the background
        {-1, 20, Hit::Kind::Nothing, nullptr},
        {50, 60, Hit::Kind::Nothing, nullptr},
    };
    for (const Case& c : cases) {
        const Hit hit = HitTest(kControls, 100, 60, c.x, c.y);
        EXPECT_EQ(hit.kind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ(hit.control, c.control) << c.x << "," << c.y;
    }
}

TEST(Units, TwipsAndColours) {
    static_assert(TwipsToPixels(8760) == 584 && TwipsToPixels(15) == 1 && TwipsToPixels(0) == 0);
    static_assert(TwipsToPixels(1440, 144) == 144 && TwipsToPixels(1365, 192) == 182);
    constexpr SystemColours standard = SystemColours::Standard();
    static_assert(ResolveColour(0x00FF8040, standard) == 0x4080FF);  // 0x00BBGGRR
    static_assert(ResolveColour(kTitleBarTextColour, standard) == 0xFFFFFF);
    static_assert(ResolveColour(kButtonFaceColour, standard) == 0xC0C0C0);
    static_assert(ResolveColour(kButtonTextColour, standard) == 0x000000);
    SystemColours dark = standard;
    dark.rgb[kCaptionText] = 0x202020;
    EXPECT_EQ(ResolveColour(kTitleBarTextColour, dark), 0x202020u);
    EXPECT_EQ(FontPixels(825), 11.0);
    EXPECT_EQ(FontPixels(1350), 18.0);
}

}  // namespace
}  // namespace vanishio
