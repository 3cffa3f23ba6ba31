// The screens at the densities desktops set (Xft.dpi 120, 144, 192, as
// 125 %, 150 % and 200 % do, and 288): every window and control is its twips
// at that density, every picture fills its box inside the border as at 96
// dpi, a click lands on the same part of the cards, the texts grow with the
// density, and no text that shows whole at 96 dpi loses a line or a word at
// a higher one. A density no real screen has is not taken, and a window too
// large for the desktop is refused before it is drawn.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/x11/DesktopResources.h"
#include "runtime/Drawing.h"
#include "runtime/Fonts.h"
#include "runtime/LineBreaking.h"
#include "runtime/Pictures.h"
#include "runtime/ScreenInstance.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"
#include "tests/support/ShownImage.h"

namespace vanishio::screens {
namespace {

using vanishio::testing::ShownImage;

// The standard density first; each of the others is held up against it.
constexpr int kDensities[] = {96, 120, 144, 192, 288};

Rect BoxAt(const ControlDef& c, int dpi) { return BoxPixels(c, dpi); }
Rect Inner(const ControlDef& c, int dpi) { return InnerArea(c, BoxPixels(c, dpi), dpi); }

bool HasInk(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

// How a label's caption lies in its box at one density.
struct Layout {
    std::size_t lines = 0;
    bool allLinesShow = true;  // every line wholly inside the box
    bool wordsWhole = true;    // no line break falls inside a word
};

Layout LayOut(const ControlDef& label, int dpi) {
    const TextFont font(label.Font, dpi);
    const Rect inner = Inner(label, dpi);
    const std::vector<Line> lines = BreakLines(label.Caption, inner.width, font);
    Layout layout{lines.size(), static_cast<int>(lines.size()) * font.LineHeight() <= inner.height, true};
    for (const Line& line : lines) {
        const std::size_t end = line.begin + line.length;
        if (end < label.Caption.size() && label.Caption[end - 1] != ' ' && label.Caption[end] != ' ')
            layout.wordsWhole = false;
    }
    return layout;
}

TEST(Density, NoTextThatShowsWholeAtTheStandardDensityIsCutAtAHigherOne) {
    for (const ScreenDef* screen : kScreenTable)
        for (const ControlDef& c : screen->controls) {
            if (!HasInk(c.Caption)) continue;
            if (c.kind == ControlKind::Label && !c.AutoSize) {
                const Layout standard = LayOut(c, kStandardDpi);
                for (const int dpi : kDensities) {
                    if (dpi == kStandardDpi) continue;
                    const Layout dense = LayOut(c, dpi);
                    if (dense.lines != standard.lines)
                        std::printf("%s.%s wraps to %zu lines at %d dpi, %zu at 96\n",
                                    std::string(screen->name).c_str(), std::string(c.name).c_str(), dense.lines, dpi,
                                    standard.lines);
                    if (standard.allLinesShow) {
                        EXPECT_TRUE(dense.allLinesShow)
                            << screen->name << "." << c.name << " at " << dpi << " dpi: " << dense.lines << " lines, "
                            << standard.lines << " at 96";
                    }
                    if (standard.wordsWhole) {
                        EXPECT_TRUE(dense.wordsWhole)
                            << screen->name << "." << c.name << " at " << dpi << " dpi breaks inside a word";
                    }
                }
            }
            if (c.kind == ControlKind::CommandButton)
                for (const int dpi : kDensities) {
                    // Inside the button's two rings.
                    const TextFont font(c.Font, dpi);
                    const Rect face = Deflate(BoxAt(c, dpi), 2 * LinePixels(dpi));
                    EXPECT_LE(font.Width(c.Caption), face.width) << c.Caption << " at " << dpi;
                    EXPECT_LE(font.LineHeight(), face.height) << c.Caption << " at " << dpi;
                }
        }
}

TEST(Density, TextsGrowWithTheDensity) {
    for (const FontSpec& spec : {kDefaultFont, Font(975, 400), Font(1200, 400), Font(1350, 700)}) {
        const TextFont standard(spec, kStandardDpi);
        int previousHeight = standard.LineHeight(), previousWidth = standard.Width("Draw Six");
        for (const int dpi : std::span(kDensities).subspan(1)) {
            const TextFont dense(spec, dpi);
            EXPECT_GT(dense.LineHeight(), previousHeight) << spec.centipoints << " at " << dpi;
            EXPECT_GT(dense.Width("Draw Six"), previousWidth) << spec.centipoints << " at " << dpi;
            previousHeight = dense.LineHeight(), previousWidth = dense.Width("Draw Six");
        }
    }
}

// Every screen loaded at the density: its window is its twips at that
// density, and each picture fills its box's inner area, wherever no control
// above it covers it. Each drawn pixel is checked against the picture's
// pixels under it: at a whole factor it is one of them, replicated; between
// whole factors it lies, channel by channel, within the range of the two to
// four it covers. The corner pixels, covering one picture pixel each, are
// the picture's own.
TEST(Density, WindowsFollowTheDensityAndEveryPictureFillsItsBoxInsideTheBorder) {
    for (const int dpi : kDensities) {
        OffscreenDesktop desktop(4096, 4096);
        desktop.SetDpi(dpi);
        ScreenManager manager(desktop, kScreenTable, nullptr);
        for (const ScreenDef* screen : kScreenTable) {
            SCOPED_TRACE(std::string(screen->name) + " at " + std::to_string(dpi) + " dpi");
            manager.Show(*screen);
            const auto* window = desktop.Find(*manager.WindowOf(screen->name));
            ASSERT_TRUE(window);
            EXPECT_EQ(window->request.width, WindowPixels(*screen, dpi).width);
            EXPECT_EQ(window->request.height, WindowPixels(*screen, dpi).height);
            const Bitmap& shown = *ShownImage(desktop, manager, screen->name);

            for (std::size_t i = 0; i < screen->controls.size(); ++i) {
                const ControlDef& c = screen->controls[i];
                if (c.kind != ControlKind::Image || !c.Picture) continue;
                const Bitmap picture = DecodePicture(*c.Picture).value().Natural();
                const Rect inner = Inner(c, dpi);
                auto covered = [&](int x, int y) {
                    for (std::size_t j = 0; j < i; ++j) {
                        const ControlDef& above = screen->controls[j];
                        const bool paints = above.kind == ControlKind::CommandButton ||
                                            (above.kind == ControlKind::Label &&
                                             (above.BackStyle == Back::Opaque || HasInk(above.Caption))) ||
                                            above.kind == ControlKind::Image;
                        if (paints && BoxAt(above, dpi).Contains(x, y)) return true;
                    }
                    return false;
                };
                // The picture's pixels under drawn column x (row y): from
                // floor(x * n / t) to ceil((x + 1) * n / t) - 1.
                auto under = [](int drawn, int natural, int at) {
                    return std::pair{at * natural / drawn, ((at + 1) * natural + drawn - 1) / drawn - 1};
                };
                int compared = 0, differing = 0;
                for (int y = 0; y < inner.height; ++y)
                    for (int x = 0; x < inner.width; ++x) {
                        const int sx = inner.x + x, sy = inner.y + y;
                        if (sx >= shown.width || sy >= shown.height || covered(sx, sy)) continue;
                        const auto [x0, x1] = under(inner.width, picture.width, x);
                        const auto [y0, y1] = under(inner.height, picture.height, y);
                        std::uint32_t low = 0xFFFFFFFF, high = 0;
                        bool opaque = true;
                        for (int py = y0; py <= y1; ++py)
                            for (int px = x0; px <= x1; ++px) {
                                const std::uint32_t p = picture.at(px, py);
                                opaque &= p >> 24 == 0xFF;
                                for (int shift = 0; shift < 24; shift += 8) {
                                    const std::uint32_t mask = 0xFFu << shift;
                                    low = (low & ~mask) | std::min(low & mask, p & mask);
                                    high = (high & ~mask) | std::max(high & mask, p & mask);
                                }
                            }
                        if (!opaque) continue;  // the mask's edge, blended with what lies below
                        ++compared;
                        const std::uint32_t got = shown.at(sx, sy);
                        for (int shift = 0; shift < 24; shift += 8) {
                            const std::uint32_t mask = 0xFFu << shift;
                            if ((got & mask) < (low & mask) || (got & mask) > (high & mask)) {
                                ++differing;
                                break;
                            }
                        }
                    }
                EXPECT_GT(compared, 0) << c.name;
                EXPECT_EQ(differing, 0) << c.name << ": " << differing << " of " << compared << " pixels are not its";
                const int right = inner.right() - 1, bottom = inner.bottom() - 1;
                const int last = picture.width - 1, lowest = picture.height - 1;
                const std::array<std::array<int, 4>, 4> corners{{{inner.x, inner.y, 0, 0},
                                                                 {right, inner.y, last, 0},
                                                                 {inner.x, bottom, 0, lowest},
                                                                 {right, bottom, last, lowest}}};
                for (const auto [sx, sy, px, py] : corners)
                    if (picture.at(px, py) >> 24 == 0xFF && !covered(sx, sy)) {
                        EXPECT_EQ(shown.at(sx, sy), picture.at(px, py)) << c.name << " corner " << px << ", " << py;
                    }
                // The splash is the whole window: no band of the screen's background.
                if (screen == &frmFlash) {
                    EXPECT_EQ(inner, (Rect{0, 0, shown.width, shown.height}));
                    EXPECT_EQ(compared, shown.width * shown.height);
                }
            }
            manager.Unload(*screen);
        }
    }
}

// The lines the screens draw are a line of round(dpi / 96) pixels: a card's
// two rings, and the border frmFinal draws around itself.
TEST(Density, DrawnLinesAreAsThickAsADensityPixel) {
    const struct { int dpi, line; } cases[] = {{96, 1}, {120, 1}, {144, 2}, {192, 2}, {288, 3}};
    const SystemColours colours = SystemColours::Standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        OffscreenDesktop desktop;
        desktop.SetDpi(c.dpi);
        ScreenManager manager(desktop, kScreenTable, nullptr);
        manager.Show(frmCard5);
        const Bitmap& cards = *ShownImage(desktop, manager, "frmCard5");
        const Rect box = BoxAt(*frmCard5.Find("Image3"), c.dpi);
        const int y = box.y + box.height / 2;
        const auto pixel = [&](int index) { return OpaquePixel(colours.rgb[static_cast<std::size_t>(index)]); };
        for (int x = box.x; x < box.x + c.line; ++x) EXPECT_EQ(cards.at(x, y), pixel(kButtonShadow)) << x;
        for (int x = box.x + c.line; x < box.x + 2 * c.line; ++x) EXPECT_EQ(cards.at(x, y), pixel(k3DDarkShadow)) << x;
        EXPECT_NE(cards.at(box.x + 2 * c.line, y), pixel(k3DDarkShadow)) << "the picture begins";
        const int right = box.right() - 1;
        for (int x = right; x > right - c.line; --x) EXPECT_EQ(cards.at(x, y), pixel(kButtonHighlight)) << x;
        for (int x = right - c.line; x > right - 2 * c.line; --x) EXPECT_EQ(cards.at(x, y), pixel(k3DLight)) << x;

        manager.Show(frmFinal);
        const Bitmap& final = *ShownImage(desktop, manager, "frmFinal");
        EXPECT_EQ(final.width, TwipsToPixels(frmFinal.ClientWidth, c.dpi) + 2 * c.line);
        for (int x = 0; x < c.line; ++x) EXPECT_EQ(final.at(x, final.height / 2), pixel(kWindowFrame)) << x;
        EXPECT_NE(final.at(c.line, final.height / 2), pixel(kWindowFrame));
    }
}

// Clicks on the six cards land at every density where the same points land
// at 96 dpi: the middle of each drawn card on the click area, and the dead
// zones (the jack of clubs' left strip, the queen of hearts' last column)
// on the cards themselves, which take the click and do nothing. A point is
// given as a 96-dpi pixel and taken, at each density, where its middle falls.
TEST(Density, ClicksOnTheCardsLandOnTheSamePartOfThemAsAtTheStandardDensity) {
    struct Point {
        const char* what;
        double x, y;       // 96-dpi pixels; half a pixel is a pixel's middle
        const char* card;  // the middle of this card's drawn picture, instead of x, y
        bool raises;       // Label1's Click, which brings the rebuke
    };
    const Point points[] = {
        {"the drawn jack of clubs", 0, 0, "Image1", true},
        {"the king of diamonds", 0, 0, "Image3", true},
        {"the queen of clubs", 0, 0, "Image5", true},
        {"the jack of hearts", 0, 0, "Image2", true},
        {"the king of spades", 0, 0, "Image4", true},
        {"the queen of hearts", 0, 0, "Image6", true},
        {"the jack's dead strip", 25, 73.5, nullptr, false},
        {"the jack's border", 8.5, 73.5, nullptr, false},
        {"the queen of hearts' last column", 577.5, 73.5, nullptr, false},
        {"the gap between two cards", 101.5, 73.5, nullptr, true},
        {"the strip below the cards", 300, 142.5, nullptr, true},
    };
    for (const int dpi : kDensities) {
        OffscreenDesktop desktop;
        desktop.SetDpi(dpi);
        desktop.SetHorizon(OffscreenDesktop::kStart);  // no time passes: only the clicks
        std::vector<std::string> clicks;
        ScreenManager manager(desktop, kScreenTable,
                              [&](std::string_view screen, std::string_view source, ScreenEvent e) {
                                  if (e == ScreenEvent::Click)
                                      clicks.push_back(std::string(screen) + "." + std::string(source));
                              });
        manager.Show(frmCard6);
        const WindowId window = *manager.WindowOf("frmCard6");
        const double scale = dpi / double(kStandardDpi);
        for (const Point& p : points) {
            SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(dpi) + " dpi");
            int x = static_cast<int>(p.x * scale), y = static_cast<int>(p.y * scale);
            if (p.card) {
                const Rect drawn = Inner(*frmCard6.Find(p.card), dpi);
                x = drawn.x + drawn.width / 2, y = drawn.y + drawn.height / 2;
            }
            clicks.clear();
            desktop.Click(window, x, y);
            manager.RunUntilIdle();
            EXPECT_EQ(clicks, p.raises ? std::vector<std::string>{"frmCard6.Label1"} : std::vector<std::string>{})
                << "at " << x << ", " << y;
        }
        // The share of the drawn jack that takes no click, for the record.
        const Rect jack = Inner(*frmCard6.Find("Image1"), dpi);
        const int dead = BoxAt(*frmCard6.Find("Label1"), dpi).x - jack.x;
        std::printf("%d dpi: the jack's dead strip is %d of its %d drawn columns, %.1f %%\n", dpi, dead, jack.width,
                    100.0 * dead / jack.width);
    }
}

TEST(Density, XftDpiIsTakenOnlyWithinTheRangeOfRealScreens) {
    const struct {
        const char* value;
        int dpi;
    } cases[] = {
        {"96", 96},  {"48", 48},     {"47.9", 96}, {"47", 96},   {"480", 480},  {"480.1", 96},
        {"481", 96}, {"144.4", 144}, {"5000", 96}, {"9999", 96}, {"10000", 96}, {"1e9", 96},
        {"1", 96},   {"0", 96},      {"-120", 96}, {"inf", 96},  {"nan", 96},   {"", 96},
    };
    for (const auto& c : cases)
        EXPECT_EQ(x11::ParseDesktopResources(std::string("Xft.dpi: ") + c.value + "\n").dpi.value_or(kStandardDpi),
                  c.dpi)
            << "Xft.dpi: " << c.value;
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Densities the desktop should never give, but a window of them must not be
// drawn: its image would pass what X and Xlib can address. Drawn, the
// splash alone would take gigabytes; refused first, the peak memory of the
// process hardly moves.
TEST(Density, AWindowTooLargeForTheDesktopFailsToLoadBeforeItIsDrawn) {
    for (const int dpi : {9999, 20000}) {
        SCOPED_TRACE(dpi);
        OffscreenDesktop desktop;
        desktop.SetDpi(dpi);
        Renderer renderer;
        const long peakBefore = PeakResidentKilobytes();
        const Expected<std::unique_ptr<ScreenInstance>> loaded = ScreenInstance::Load(frmFlash, desktop, renderer);
        ASSERT_FALSE(loaded) << "the splash loaded";
        EXPECT_NE(loaded.error().message.find("frmFlash"), std::string::npos) << loaded.error().message;
        EXPECT_LT(PeakResidentKilobytes() - peakBefore, 256 * 1024) << "the splash was drawn";
        EXPECT_TRUE(desktop.Log().empty()) << "a window was created";
    }
}

}  // namespace
}  // namespace vanishio::screens
