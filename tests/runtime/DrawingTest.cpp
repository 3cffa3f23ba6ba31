// Pixels of rendered screens: small screens of our own where they isolate a
// rule, the real ones where they show it. The scheme gives each 3-D colour a
// value of its own, so a wrong ring shows as a wrong colour.

#include <gtest/gtest.h>

#include <vector>

#include "assets/Assets.h"
#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/Drawing.h"
#include "runtime/Fonts.h"
#include "runtime/Pictures.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"
#include "tests/support/ShownImage.h"

namespace vanishio {
namespace {

using vanishio::testing::ShownImage;

using enum ControlKind;

// The values differ from one another, so a pixel names the scheme entry it came from. The
// highlight is 0xF0F0F0 rather than white because labels here are filled with kWhite; with equal
// values a ring running into the fill would go unnoticed.
constexpr std::uint32_t kFace = 0xC0C0C0, kShadow = 0x808080, kHighlight = 0xF0F0F0, kDarkShadow = 0x101010,
                        kLight = 0xDFDFDF, kText = 0x000080, kWhite = 0xFFFFFF;

// Starts from the standard scheme, so entries not set here keep their standard values. A label
// whose BackColor is kTitleBarTextColour takes its fill from kCaptionText, which is why those
// labels are expected to be kWhite inside.
SystemColours Scheme() {
    SystemColours s = SystemColours::Standard();
    s.rgb[kCaptionText] = kWhite;
    s.rgb[kButtonFace] = kFace;
    s.rgb[kButtonShadow] = kShadow;
    s.rgb[kButtonHighlight] = kHighlight;
    s.rgb[k3DDarkShadow] = kDarkShadow;
    s.rgb[k3DLight] = kLight;
    s.rgb[kButtonText] = kText;
    return s;
}

// Colours in these tests are written without alpha, but a Bitmap's pixels carry it: a pixel of 0
// is masked out, which is not the same as opaque black. Expected colours therefore go through here
// before they are compared with a pixel.
constexpr std::uint32_t Px(std::uint32_t rgb) { return OpaquePixel(rgb); }

// A screen described directly in pixels, with defaults for whatever a test does not care about.
// The placed controls hold pointers to their definitions and pictures, so those must outlive the
// call to Render.
struct Screen {
    int width = 120, height = 80;
    ColourRef back = kButtonFaceColour;
    std::vector<PlacedControl> controls;  // topmost first
    SystemColours colours = Scheme();
    ButtonLook look{};
    int dpi = kStandardDpi;

    // The definition carries only the frame and background; the controls come from the placed
    // list, so no layout step stands between a test's boxes and the drawing. 15 twips make a pixel
    // at 96 dpi (1440 / 96), so 120 pixels become 1800 twips. At another dpi the factor stays 15,
    // and the pixel size passed alongside is what the tests rely on.
    Bitmap Render(Renderer& renderer) const {
        const ScreenDef def{.name = "frmTest",
                            .BackColor = back,
                            .BorderStyle = Border::None,
                            .Icon = nullptr,
                            .ClientWidth = width * 15,
                            .ClientHeight = height * 15};
        return renderer.Render({def, width, height, controls, colours, dpi, look});
    }
};

// The smallest rectangle holding every pixel of `region` that is not `background`.
Rect InkBounds(const Bitmap& image, Rect region, std::uint32_t background) {
    // The bounds start inside out, so the first differing pixel sets all four through min and max.
    // For the region {12, 12, 26, 16} they start at x0 = 38 and x1 = 11, and stay that way if no
    // pixel differs.
    int x0 = region.right(), y0 = region.bottom(), x1 = region.x - 1, y1 = region.y - 1;
    for (int y = region.y; y < region.bottom(); ++y)
        for (int x = region.x; x < region.right(); ++x)
            if (image.at(x, y) != Px(background)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Testing x alone is enough, since x and y are always updated together. The upper bounds are
    // inclusive, hence the + 1. A region with no ink gives Rect{}, which tests use to say that an
    // area is filled with one colour throughout.
    return x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Checks the sunken edge on the outer 2 pixels of `box`.
void ExpectSunkenEdge(const Bitmap& image, Rect box) {
    // r and b are the last column and row inside the box: {10, 10, 30, 20} gives 39 and 29. The
    // loop limits settle who owns the corners: on both rings the bottom and right lines take the
    // top right and bottom left corners, so the top and left lines stop one pixel short.
    const int l = box.x, t = box.y, r = box.right() - 1, b = box.bottom() - 1;
    for (int x = l; x < r; ++x) EXPECT_EQ(image.at(x, t), Px(kShadow)) << "outer top at " << x;
    for (int y = t; y < b; ++y) EXPECT_EQ(image.at(l, y), Px(kShadow)) << "outer left at " << y;
    for (int x = l; x <= r; ++x) EXPECT_EQ(image.at(x, b), Px(kHighlight)) << "outer bottom at " << x;
    for (int y = t; y <= b; ++y) EXPECT_EQ(image.at(r, y), Px(kHighlight)) << "outer right at " << y;
    for (int x = l + 1; x < r - 1; ++x) EXPECT_EQ(image.at(x, t + 1), Px(kDarkShadow)) << "inner top at " << x;
    for (int y = t + 1; y < b - 1; ++y) EXPECT_EQ(image.at(l + 1, y), Px(kDarkShadow)) << "inner left at " << y;
    for (int x = l + 1; x < r; ++x) EXPECT_EQ(image.at(x, b - 1), Px(kLight)) << "inner bottom at " << x;
    for (int y = t + 1; y < b; ++y) EXPECT_EQ(image.at(r - 1, y), Px(kLight)) << "inner right at " << y;
}

TEST(Drawing, SunkenEdgeOfLabelsAndImagesHasItsFourColoursOnItsTwoRings) {
    const ControlDef label{
        .kind = Label, .name = "Label1", .BackColor = kTitleBarTextColour, .BorderStyle = Border::FixedSingle};
    const ControlDef image{.kind = Image, .name = "Image1", .BorderStyle = Border::FixedSingle};
    // The picture is the image's 10 x 9 box less the 2-pixel edge on each side, so it covers the
    // inner area with nothing left over and nothing cut.
    const Bitmap picture(6, 5, Px(0xFF0000));
    Renderer renderer;
    const Bitmap out =
        Screen{.controls = {{&label, {10, 10, 30, 20}}, {&image, {60, 10, 10, 9}, &picture}}}.Render(renderer);

    ExpectSunkenEdge(out, {10, 10, 30, 20});
    // The expected fill is passed as the background, so any ink found is a stray pixel: a ring too
    // wide or a fill that stops short.
    EXPECT_EQ(InkBounds(out, {12, 12, 26, 16}, kWhite), Rect{}) << "the inner area is the BackColor, to its edges";

    ExpectSunkenEdge(out, {60, 10, 10, 9});
    EXPECT_EQ(InkBounds(out, {62, 12, 6, 5}, 0xFF0000), Rect{}) << "the picture fills the inner area exactly";
}

TEST(Drawing, ImageSitsAtTheInnerCornerUnscaledAndItsMaskShowsWhatLiesBelow) {
    // A 4 x 4 icon: an opaque red ring around four masked-out pixels.
    Bitmap icon(4, 4, Px(0xFF0000));
    // These become screen pixels 21 and 22 in both directions once the icon is placed at (20, 20).
    // The label below covers only (21, 21), so the four holes can show two different things: the
    // label at one and the screen at the others.
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) icon.at(x, y) = 0;
    const ControlDef bare{.kind = Image, .name = "Image1"};
    const ControlDef under{.kind = Label, .name = "Label1", .BackColor = kTitleBarTextColour};
    Renderer renderer;
    const Bitmap out = Screen{.controls = {{&bare, {20, 20, 4, 4}, &icon}, {&under, {21, 21, 1, 1}}}}.Render(renderer);

    // The holes do not shrink the bounds, because the opaque ring still reaches all four sides. A
    // scaled or shifted icon would change them.
    EXPECT_EQ(InkBounds(out, {0, 0, 120, 80}, kFace), (Rect{20, 20, 4, 4}));
    EXPECT_EQ(out.at(20, 20), Px(0xFF0000));
    EXPECT_EQ(out.at(23, 23), Px(0xFF0000));
    EXPECT_EQ(out.at(21, 21), Px(kWhite)) << "the label listed below shows through the mask";
    EXPECT_EQ(out.at(22, 22), Px(kFace)) << "and so does the screen";
}

// A screen that is one whole opaque picture is shown from the picture
// itself; that is sound only where drawing it would give the same pixels.
TEST(Drawing, OnlyAScreenThatDrawsAsItsOnePictureIsShownFromIt) {
    Bitmap whole(120, 80, Px(0x336699));
    // One odd pixel off the centre, so that a picture drawn shifted or mirrored would not compare
    // equal, as a plain one would.
    whole.at(7, 5) = Px(0xFF0000);
    Bitmap masked = whole;
    masked.at(60, 40) = 0;  // one pixel of the screen shows through
    const Bitmap narrower(119, 80, Px(0x336699));
    const ControlDef bare{.kind = Image, .name = "Image1"};
    const ControlDef bordered{.kind = Image, .name = "Image1", .BorderStyle = Border::FixedSingle};
    const ControlDef label{.kind = Label, .name = "Label1", .BackStyle = Back::Transparent};
    const Rect all{0, 0, 120, 80};
    struct Case {
        const char* what;
        std::vector<PlacedControl> controls;
        bool shownFromPicture;
    };
    // Each refused case departs from the first in one respect. The label in the last one is
    // transparent and has no caption, so it would add no pixels, and the screen is still refused:
    // a second control is enough, whatever it draws.
    const Case cases[] = {
        {"an opaque picture over the whole area", {{&bare, all, &whole}}, true},
        {"a pixel masked out", {{&bare, all, &masked}}, false},
        {"a picture a column narrower", {{&bare, all, &narrower}}, false},
        {"the image's box a pixel in", {{&bare, {1, 0, 120, 80}, &whole}}, false},
        {"a bordered image", {{&bordered, all, &whole}}, false},
        {"an image without a picture", {{&bare, all, nullptr}}, false},
        {"a label besides", {{&label, {0, 0, 10, 10}}, {&bare, all, &whole}}, false},
    };
    Renderer renderer;
    for (const Case& c : cases) {
        const Screen screen{.controls = c.controls};
        const ScreenDef def{
            .name = "frmTest", .BorderStyle = Border::None, .Icon = nullptr, .ClientWidth = 1800, .ClientHeight = 1200};
        const Bitmap* sole =
            SolePicture({def, screen.width, screen.height, screen.controls, screen.colours, screen.dpi, screen.look});
        EXPECT_EQ(sole != nullptr, c.shownFromPicture) << c.what;
        if (sole) {
            // The drawing route is the reference here: Render's result must match, pixel for
            // pixel, the picture that would be shown in its place.
            EXPECT_TRUE(screen.Render(renderer) == *sole) << c.what;
        }
    }

    const ScreenDef framed{.name = "frmTest",
                           .BorderStyle = Border::FixedSingle,
                           .ControlBox = false,
                           .Icon = nullptr,
                           .ClientWidth = 1800,
                           .ClientHeight = 1200};
    // Established first, so that the null result below can be put down to the border. The control
    // list is the one that was accepted above on a borderless screen.
    ASSERT_GT(DrawnBorder(framed), 0);
    const std::vector<PlacedControl> controls = {{&bare, all, &whole}};
    const SystemColours colours = Scheme();
    EXPECT_EQ(SolePicture({framed, 120, 80, controls, colours, kStandardDpi, {}}), nullptr)
        << "a screen drawing its own border";
}

TEST(Drawing, TransparentOneSpaceLabelDrawsNothing) {
    const ControlDef clickArea{.kind = Label, .name = "Label1", .Caption = " ", .BackStyle = Back::Transparent};
    const ControlDef card{.kind = Image, .name = "Image1", .BorderStyle = Border::FixedSingle};
    const Bitmap picture(20, 30, Px(0x336699));
    Renderer renderer;
    const Screen without{.controls = {{&card, {10, 10, 24, 34}, &picture}}};
    Screen with = without;
    // Inserted at the front, the label is topmost and covers the whole screen, so anything it
    // painted would show. At the back, the card would hide part of it.
    with.controls.insert(with.controls.begin(), {&clickArea, {0, 0, 120, 80}});
    EXPECT_EQ(with.Render(renderer), without.Render(renderer));
}

TEST(Drawing, LabelUnderAnOpaqueLabelListedBeforeItIsNeverSeen) {
    const ControlDef top{.kind = Label,
                         .name = "Label1",
                         .Caption = "On top",
                         .BackColor = kTitleBarTextColour,
                         .BorderStyle = Border::FixedSingle};
    const ControlDef hidden{.kind = Label,
                            .name = "Label2",
                            .Caption = "Hidden words here",
                            .BackColor = 0x0000FF,
                            .ForeColor = 0x00FF00,
                            .BorderStyle = Border::FixedSingle,
                            .Font = Font(1350, 700)};
    Renderer renderer;
    const Screen alone{.controls = {{&top, {10, 10, 100, 50}}}};
    Screen both = alone;
    // The hidden label spans x 20 to 99 and y 20 to 49, wholly within the top label's inner area,
    // so no part of it may show. Its colours, font and border all differ from the top label's, so
    // a leak would change pixels.
    both.controls.push_back({&hidden, {20, 20, 80, 30}});
    EXPECT_EQ(both.Render(renderer), alone.Render(renderer));

    // Listed the other way round, the lower one is drawn over the upper one.
    std::swap(both.controls[0], both.controls[1]);
    // Also shows that the equality above means something: the second label does leave pixels when
    // nothing covers it.
    EXPECT_NE(both.Render(renderer), alone.Render(renderer));
}

TEST(Drawing, TextIsCutAtTheInnerAreaBottomAndTheBoxNeverGrows) {
    FontSet fonts;
    const FontSpec wanted = Font(975, 700);
    // Measured at the density the screen is rendered at, so the box can be sized in whole lines of
    // the real font. The 4 added to the box's height below is the edge, 2 pixels at the top and 2
    // at the bottom.
    const int line = fonts.Get(wanted, kStandardDpi).LineHeight();
    // Room for one and a half lines; the caption needs several.
    const Rect box{10, 5, 100, 4 + line + line / 2};
    const ControlDef label{.kind = Label,
                           .name = "Label1",
                           .Caption = "Many words that need far more lines than this box can hold",
                           .BackColor = kTitleBarTextColour,
                           .BorderStyle = Border::FixedSingle,
                           .Font = wanted};
    Renderer renderer;
    const Bitmap out = Screen{.controls = {{&label, box}}}.Render(renderer);

    const Rect inner{box.x + 2, box.y + 2, box.width - 4, box.height - 4};
    // What is left of the inner area under the first line. With a line of 16 pixels the box is 28
    // high, its inner area 24, and this strip 8, half a line.
    const Rect secondLine{inner.x, inner.y + line, inner.width, inner.bottom() - (inner.y + line)};
    EXPECT_NE(InkBounds(out, secondLine, kWhite), Rect{}) << "the line crossing the bottom shows its upper part";
    // Ink is sought only inside the strip, so this shows that the text reaches the last inner row,
    // not that it stops there. Text running on would spoil the edge or the screen below, which the
    // next two checks cover.
    EXPECT_EQ(InkBounds(out, secondLine, kWhite).bottom(), inner.bottom()) << "cut right at the inner edge";
    ExpectSunkenEdge(out, box);
    EXPECT_EQ(InkBounds(out, {0, box.bottom(), 120, 80 - box.bottom()}, kFace), Rect{});
}

TEST(Drawing, EachLineIsPlacedByAlignment) {
    const Rect box{4, 4, 110, 20};
    Renderer renderer;
    // The label has no border, so its whole box is the area the text is aligned in.
    auto inkOf = [&](Align alignment) {
        const ControlDef label{.kind = Label,
                               .name = "Label1",
                               .Caption = "Word",
                               .BackColor = kTitleBarTextColour,
                               .Alignment = alignment};
        return InkBounds(Screen{.controls = {{&label, box}}}.Render(renderer), box, kWhite);
    };
    FontSet fonts;
    // The free width beside the word. Positions are compared with the left-aligned ink rather than
    // with the box, because ink starts a little after the text's origin; that offset is the same
    // in all three renderings and cancels out.
    const int room = box.width - fonts.Get(kDefaultFont, kStandardDpi).Width("Word");
    const Rect left = inkOf(Align::Left), right = inkOf(Align::Right), centre = inkOf(Align::Center);
    ASSERT_NE(left, Rect{});
    EXPECT_EQ(left.y, right.y);
    EXPECT_EQ(right.x - left.x, room);
    // Integer division, so an odd remainder puts the spare pixel on the right: a room of 79 moves
    // the word by 39.
    EXPECT_EQ(centre.x - left.x, room / 2);
    EXPECT_LT(left.y - box.y, fonts.Get(kDefaultFont, kStandardDpi).LineHeight()) << "from the top, not centred";
}

TEST(Drawing, ButtonLooksRaisedPressedAndFocusedAsSpecified) {
    const ControlDef button{.kind = CommandButton, .name = "Command1", .Caption = "OK"};
    const Rect box{20, 20, 73, 25};
    const Rect face{22, 22, 69, 21};
    Renderer renderer;
    auto render = [&](ButtonLook look) { return Screen{.controls = {{&button, box}}, .look = look}.Render(renderer); };
    const Bitmap up = render({}), down = render({.pressed = true}), focused = render({.focused = true});
    const int r = box.right() - 1, b = box.bottom() - 1;

    // Only the top left and bottom right corners of each ring are sampled, as both lines meeting
    // there have the same colour. Pressed, the rings take the colours of a label's sunken edge in
    // the same places.
    EXPECT_EQ(up.at(box.x, box.y), Px(kHighlight));
    EXPECT_EQ(up.at(r, b), Px(kDarkShadow));
    EXPECT_EQ(up.at(box.x + 1, box.y + 1), Px(kLight));
    EXPECT_EQ(up.at(r - 1, b - 1), Px(kShadow));
    EXPECT_EQ(up.at(face.x, face.y), Px(kFace));

    EXPECT_EQ(down.at(box.x, box.y), Px(kShadow));
    EXPECT_EQ(down.at(r, b), Px(kHighlight));
    EXPECT_EQ(down.at(box.x + 1, box.y + 1), Px(kDarkShadow));
    EXPECT_EQ(down.at(r - 1, b - 1), Px(kLight));

    const Rect caption = InkBounds(up, face, kFace);
    ASSERT_NE(caption, Rect{});
    // The pressed caption moves one pixel right and down and keeps its size, so it is shifted and
    // not clipped or laid out again.
    EXPECT_EQ(InkBounds(down, face, kFace), (Rect{caption.x + 1, caption.y + 1, caption.width, caption.height}));
    EXPECT_NEAR(caption.x + caption.width / 2.0, box.x + box.width / 2.0, 1.5) << "centred across";
    // The tolerance is wider down than across because the ink is measured, not the line: "OK" has
    // no descenders, so the middle of its ink need not be the middle of its line.
    EXPECT_NEAR(caption.y + caption.height / 2.0, box.y + box.height / 2.0, 2.5) << "and down";

    // The focus rectangle: 1-pixel dots, alternating, 2 pixels inside the face.
    const Rect dots{face.x + 2, face.y + 2, face.width - 4, face.height - 4};
    EXPECT_EQ(up.at(dots.x, dots.y), Px(kFace));
    EXPECT_EQ(focused.at(dots.x, dots.y), Px(kText));
    EXPECT_EQ(focused.at(dots.x + 1, dots.y), Px(kFace));
    EXPECT_EQ(focused.at(dots.x + 2, dots.y), Px(kText));
    EXPECT_EQ(focused.at(dots.x, dots.y + 1), Px(kFace));
    EXPECT_EQ(focused.at(dots.x, dots.y + 2), Px(kText));
    EXPECT_EQ(focused.at(dots.x - 1, dots.y), Px(kFace)) << "nothing outside the dotted frame";
    int differing = 0;
    // Counted over the whole image against the unfocused button, so the caption cancels out and a
    // change anywhere else would raise the number.
    for (std::size_t i = 0; i < up.pixels.size(); ++i) differing += up.pixels[i] != focused.pixels[i];
    // The frame is 65 x 17, so its outline has 2 * 65 + 2 * 17 - 4 = 160 pixels, and half of them
    // is 80 = 65 + 17 - 2.
    EXPECT_EQ(differing, (dots.width + dots.height - 2)) << "every other pixel of the frame's outline";
}

// At a higher density every line of the button is round(dpi / 96) pixels:
// both rings of its face, the gap to the focus rectangle and its dots.
TEST(Drawing, ButtonRingsAndFocusDotsAreALineWideAtEveryDensity) {
    // 144 dpi is the case that tests the rounding: 1.5 becomes 2, where cutting off the fraction
    // would give 1.
    const struct { int dpi, line; } cases[] = {{96, 1}, {144, 2}, {192, 2}, {288, 3}};
    // No caption, so the middle row sampled below crosses only rings and face.
    const ControlDef button{.kind = CommandButton, .name = "Command1"};
    Renderer renderer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        const int l = c.line;
        // The box grows with the line and not with the dpi, which keeps the geometry the same in
        // line units: at 288 dpi it is {12, 12, 219, 75}.
        const Rect box{4 * l, 4 * l, 73 * l, 25 * l};
        const Bitmap out = Screen{.width = 90 * l,
                                  .height = 40 * l,
                                  .controls = {{&button, box}},
                                  .look = {.focused = true},
                                  .dpi = c.dpi}
                               .Render(renderer);
        // Halfway down, the row meets just the left and right lines of each ring, well away from
        // the corners.
        const int y = box.y + box.height / 2, r = box.right() - 1;
        for (int i = 0; i < l; ++i) {
            EXPECT_EQ(out.at(box.x + i, y), Px(kHighlight)) << "outer ring, left, " << i;
            EXPECT_EQ(out.at(box.x + l + i, y), Px(kLight)) << "inner ring, left, " << i;
            EXPECT_EQ(out.at(r - i, y), Px(kDarkShadow)) << "outer ring, right, " << i;
            EXPECT_EQ(out.at(r - l - i, y), Px(kShadow)) << "inner ring, right, " << i;
        }
        EXPECT_EQ(out.at(box.x + 2 * l, y), Px(kFace));
        // The dotted frame, two lines inside the face: squares a line wide, a line apart.
        const int dx = box.x + 4 * l, dy = box.y + 4 * l;
        EXPECT_EQ(out.at(dx - 1, dy), Px(kFace));
        EXPECT_EQ(out.at(dx, dy), Px(kText));
        EXPECT_EQ(out.at(dx + l - 1, dy + l - 1), Px(kText));
        EXPECT_EQ(out.at(dx + l, dy), Px(kFace));
        EXPECT_EQ(out.at(dx + 2 * l, dy), Px(kText));
        EXPECT_EQ(out.at(dx + l, dy + l), Px(kFace)) << "inside the frame";
    }
}

// ---- Through the screen manager: fitted boxes and scheme changes ------------

// clang-format off
constexpr ControlDef kFitted[] = {
    {.kind = Label, .name = "Label1", .Caption = "CONCENTRATE!", .Left = 150, .Top = 300, .Width = 15,
     .Height = 15, .BackColor = 0x0000FF, .AutoSize = true, .Font = Font(1350, 700)},
    {.kind = Label, .name = "Label2", .Caption = "Framed", .Left = 150, .Top = 900, .Width = 15, .Height = 15,
     .BackColor = 0x0000FF, .BorderStyle = Border::FixedSingle, .AutoSize = true},
};
// The client area is 300 x 100 pixels. A ColourRef holds red in its low byte, so this BackColor
// comes out as pixel 0x0000FF, the background the test below passes to InkBounds. The labels are
// defined 15 twips, one pixel, in each direction, so any larger box can only come from fitting.
constexpr ScreenDef kFittedScreen{.name = "frmFitted", .BackColor = 0xFF0000, .BorderStyle = Border::None,
                                  .Icon = nullptr, .ClientWidth = 4500, .ClientHeight = 1500, .controls = kFitted};
// clang-format on
constexpr const ScreenDef* kFittedTable[] = {&kFittedScreen};

TEST(Drawing, AutoSizeLabelTakesItsCaptionsOneLineBoxFromLeftAndTop) {
    OffscreenDesktop desktop;
    // The horizon is how far the virtual clock may run. Held at the start, the screen loads and is
    // shown but no time passes.
    desktop.SetHorizon(OffscreenDesktop::kStart);
    ScreenManager manager(desktop, kFittedTable, nullptr);
    manager.Start("frmFitted");
    const Bitmap* out = ShownImage(desktop, manager, "frmFitted");
    ASSERT_NE(out, nullptr);

    FontSet fonts;
    const TextFont& big = fonts.Get(Font(1350, 700), kStandardDpi);
    const TextFont& small = fonts.Get(kDefaultFont, kStandardDpi);
    // Red screen, blue boxes: the blue is exactly the fitted box.
    EXPECT_EQ(InkBounds(*out, {0, 0, 300, 50}, 0x0000FF), (Rect{10, 20, big.Width("CONCENTRATE!"), big.LineHeight()}));
    // A bordered label is fitted to its text plus 2 pixels of edge on every side, hence the + 4
    // both ways. Its top of 900 twips is pixel 60, so splitting the image at row 50 keeps the two
    // labels apart.
    EXPECT_EQ(InkBounds(*out, {0, 50, 300, 50}, 0x0000FF),
              (Rect{10, 60, small.Width("Framed") + 4, small.LineHeight() + 4}));
    Renderer renderer;
    // The renderer asked directly must give the size the manager used for placing the label.
    EXPECT_EQ(renderer.FitLabel(kFitted[1], kStandardDpi),
              std::make_pair(small.Width("Framed") + 4, small.LineHeight() + 4));
}

TEST(Drawing, ChangedColourSchemeRendersInTheNewColours) {
    OffscreenDesktop desktop;
    // Leaves a little time for the posted event, but far less than a timer needs to replace the
    // screen.
    desktop.SetHorizon(OffscreenDesktop::kStart + Milliseconds(10));
    ScreenManager manager(desktop, screens::kScreenTable, nullptr);
    manager.Start("frmWelcome");
    const Bitmap before = *ShownImage(desktop, manager, "frmWelcome");
    EXPECT_EQ(before.at(0, 0), Px(SystemColours::Standard().rgb[kButtonFace]));
    EXPECT_EQ(before.at(18, 11), Px(SystemColours::Standard().rgb[kCaptionText]));  // inside Label2

    SystemColours scheme = Scheme();
    // Neither value occurs in Scheme() or is expected before the change, so a pixel left from the
    // old drawing cannot pass for a new one.
    scheme.rgb[kButtonFace] = 0x204060;
    scheme.rgb[kCaptionText] = 0xFFFF00;
    desktop.SetColours(scheme);
    // Both steps are needed: SetColours changes what the desktop holds, and the event tells the
    // manager to draw again. It names no window, since a scheme change concerns the whole desktop.
    desktop.Post({.kind = InputKind::SchemeChanged, .time = desktop.Now()});
    manager.RunUntilIdle();
    const Bitmap& after = *ShownImage(desktop, manager, "frmWelcome");
    EXPECT_EQ(after.at(0, 0), Px(0x204060));
    EXPECT_EQ(after.at(18, 11), Px(0xFFFF00));
    // (16, 8) and (17, 9) are the top left corners of the label's outer and inner rings; (18, 11)
    // above lies inside both.
    EXPECT_EQ(after.at(16, 8), Px(kShadow)) << "the label's edge follows the scheme too";
    EXPECT_EQ(after.at(17, 9), Px(kDarkShadow));
}

// The splash is shown from its picture; drawn again for a new scheme, it is
// still that picture, every pixel, and none of the scheme's background.
TEST(Drawing, ScreenShownFromItsPictureIsThePictureAgainWhenDrawnAgain) {
    OffscreenDesktop desktop;
    desktop.SetHorizon(OffscreenDesktop::kStart + Milliseconds(10));
    ScreenManager manager(desktop, screens::kScreenTable, nullptr);
    manager.Start("frmFlash");
    const Expected<DecodedPicture> splash = DecodePicture(assets::splashPicture);
    // Decoding can fail, so the result is checked before it is dereferenced below.
    ASSERT_TRUE(splash);
    EXPECT_TRUE(*ShownImage(desktop, manager, "frmFlash") == splash->Natural());

    SystemColours scheme = Scheme();
    scheme.rgb[kButtonFace] = 0x204060;
    desktop.SetColours(scheme);
    desktop.Post({.kind = InputKind::SchemeChanged, .time = desktop.Now()});
    manager.RunUntilIdle();
    EXPECT_TRUE(*ShownImage(desktop, manager, "frmFlash") == splash->Natural());
}

// ---- The real screens --------------------------------------------------------

Bitmap Shown(std::string_view screen) {
    // Shows one of the real screens on its own, without going through those before it. The desktop
    // and manager end with the call, so the image is returned as a copy; if none was shown the
    // result is an empty Bitmap, and callers check its width before reading pixels.
    OffscreenDesktop desktop;
    desktop.SetHorizon(OffscreenDesktop::kStart);
    ScreenManager manager(desktop, screens::kScreenTable, nullptr);
    manager.Start(screen);
    const Bitmap* image = ShownImage(desktop, manager, screen);
    return image ? *image : Bitmap{};
}

TEST(Drawing, PoofWordStandsBelowTheBoxsTopLine) {
    const Bitmap out = Shown("frmCard5");
    ASSERT_GT(out.width, 0);
    // The label's box, 89 x 129 at (296, 8), without its 2-pixel edge, so the rings do not count
    // as ink.
    const Rect inner{296 + 2, 8 + 2, 89 - 4, 129 - 4};
    const Rect ink = InkBounds(out, inner, SystemColours::Standard().rgb[kCaptionText]);
    FontSet fonts;
    const int line = fonts.Get(Font(1200, 700), kStandardDpi).LineHeight();
    ASSERT_NE(ink, Rect{});
    EXPECT_GE(ink.y, inner.y + line) << "a trimmed caption would put the word on the top line";
    // Together with the check above, this places the word below the first line and above the end
    // of the fourth.
    EXPECT_LT(ink.bottom(), inner.y + 4 * line);
}

TEST(Drawing, LaterLabelCoversTheBorderRowItOverlaps) {
    // frmDelete1: Label1's bottom border row (y 32) runs under Label2's grey box.
    const Bitmap out = Shown("frmDelete1");
    ASSERT_GT(out.width, 0);
    const SystemColours standard = SystemColours::Standard();
    // Both samples are on the same row: at x 20 Label1's highlight is uncovered, at x 96 Label2's
    // face colour has replaced it.
    EXPECT_EQ(out.at(20, 32), Px(standard.rgb[kButtonHighlight]));
    EXPECT_EQ(out.at(96, 32), Px(standard.rgb[kButtonFace]));
}

}  // namespace
}  // namespace vanishio
