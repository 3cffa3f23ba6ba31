// The screens on a desktop denser than the standard 96 dots per inch (Xft.dpi
// 144 and 192, as a high-density display sets it): every window and control
// is its twips at that density, the pictures keep their own pixels, the
// texts grow with the density, and no text that shows whole at 96 dpi loses
// a line or a word at the higher one. A density no real screen has is not
// taken, and a window too large for the desktop is refused before it is drawn.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/x11/DesktopResources.h"
#include "runtime/Fonts.h"
#include "runtime/LineBreaking.h"
#include "runtime/Pictures.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"

namespace vanishio::screens {
namespace {

constexpr int kDensities[] = {144, 192};
constexpr int kEdge = 2;  // the sunken edge of a bordered label or image

Rect BoxAt(const ControlDef& c, int dpi) {
    return {TwipsToPixels(c.Left, dpi), TwipsToPixels(c.Top, dpi), TwipsToPixels(c.Width, dpi),
            TwipsToPixels(c.Height, dpi)};
}

Rect Inner(const ControlDef& c, int dpi) {
    const Rect box = BoxAt(c, dpi);
    if (c.BorderStyle != Border::FixedSingle) return box;
    return {box.x + kEdge, box.y + kEdge, box.width - 2 * kEdge, box.height - 2 * kEdge};
}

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
                    const Layout dense = LayOut(c, dpi);
                    if (dense.lines != standard.lines)
                        std::printf("%s.%s wraps to %zu lines at %d dpi, %zu at 96\n", std::string(screen->name).c_str(),
                                    std::string(c.name).c_str(), dense.lines, dpi, standard.lines);
                    if (standard.allLinesShow) {
                        EXPECT_TRUE(dense.allLinesShow) << screen->name << "." << c.name << " at " << dpi << " dpi: "
                                                        << dense.lines << " lines, " << standard.lines << " at 96";
                    }
                    if (standard.wordsWhole) {
                        EXPECT_TRUE(dense.wordsWhole) << screen->name << "." << c.name << " at " << dpi
                                                      << " dpi breaks inside a word";
                    }
                }
            }
            if (c.kind == ControlKind::CommandButton)
                for (const int dpi : kDensities) {
                    const TextFont font(c.Font, dpi);
                    EXPECT_LE(font.Width(c.Caption), BoxAt(c, dpi).width - 2 * kEdge) << c.Caption << " at " << dpi;
                    EXPECT_LE(font.LineHeight(), BoxAt(c, dpi).height - 2 * kEdge) << c.Caption << " at " << dpi;
                }
        }
}

TEST(Density, TextsGrowWithTheDensity) {
    for (const FontSpec& spec : {kDefaultFont, Font(975, 400), Font(1200, 400), Font(1350, 700)}) {
        const TextFont standard(spec, kStandardDpi);
        int previousHeight = standard.LineHeight(), previousWidth = standard.Width("Draw Six");
        for (const int dpi : kDensities) {
            const TextFont dense(spec, dpi);
            EXPECT_GT(dense.LineHeight(), previousHeight) << spec.centipoints << " at " << dpi;
            EXPECT_GT(dense.Width("Draw Six"), previousWidth) << spec.centipoints << " at " << dpi;
            previousHeight = dense.LineHeight(), previousWidth = dense.Width("Draw Six");
        }
    }
}

// Every screen loaded at the density: its window is its twips at that
// density, and each picture lands pixel for pixel at its box's inner corner,
// wherever no control above it covers it.
TEST(Density, WindowsFollowTheDensityAndPicturesKeepTheirOwnPixels) {
    for (const int dpi : kDensities) {
        OffscreenDesktop desktop(4096, 4096);
        desktop.SetDpi(dpi);
        ScreenManager manager(desktop, kScreenTable, nullptr);
        for (const ScreenDef* screen : kScreenTable) {
            SCOPED_TRACE(std::string(screen->name) + " at " + std::to_string(dpi) + " dpi");
            manager.Show(*screen);
            const auto* window = desktop.Find(*manager.WindowOf(screen->name));
            ASSERT_TRUE(window);
            EXPECT_EQ(window->spec.width, WindowPixels(*screen, dpi).width);
            EXPECT_EQ(window->spec.height, WindowPixels(*screen, dpi).height);
            const Bitmap& shown = *manager.RenderedImage(screen->name);

            for (std::size_t i = 0; i < screen->controls.size(); ++i) {
                const ControlDef& c = screen->controls[i];
                if (c.kind != ControlKind::Image || !c.Picture) continue;
                const Bitmap picture = DecodePicture(*c.Picture).value().Natural();
                const Rect inner = Inner(c, dpi);
                ASSERT_GE(inner.width, picture.width) << c.name;
                ASSERT_GE(inner.height, picture.height) << c.name;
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
                int compared = 0, differing = 0;
                for (int y = 0; y < picture.height; ++y)
                    for (int x = 0; x < picture.width; ++x) {
                        const int sx = inner.x + x, sy = inner.y + y;
                        if (picture.at(x, y) >> 24 != 0xFF || sx >= shown.width || sy >= shown.height ||
                            covered(sx, sy))
                            continue;
                        ++compared;
                        differing += shown.at(sx, sy) != picture.at(x, y);
                    }
                EXPECT_GT(compared, 0) << c.name;
                EXPECT_EQ(differing, 0) << c.name << ": " << differing << " of " << compared << " pixels differ";
            }
            manager.Unload(*screen);
        }
    }
}

TEST(Density, XftDpiIsTakenOnlyWithinTheRangeOfRealScreens) {
    const struct {
        const char* value;
        int dpi;
    } cases[] = {
        {"96", 96},    {"48", 48},      {"47.9", 96},  {"47", 96},   {"480", 480}, {"480.1", 96},
        {"481", 96},   {"144.4", 144},  {"5000", 96},  {"9999", 96}, {"10000", 96}, {"1e9", 96},
        {"1", 96},     {"0", 96},       {"-120", 96},  {"inf", 96},  {"nan", 96},  {"", 96},
    };
    for (const auto& c : cases)
        EXPECT_EQ(x11::ParseDesktopResources(std::string("Xft.dpi: ") + c.value + "\n").dpi.value_or(x11::kDefaultDpi),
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
        ScreenManager manager(desktop, kScreenTable, nullptr);
        const long peakBefore = PeakResidentKilobytes();
        try {
            manager.Show(frmFlash);
            ADD_FAILURE() << "the splash loaded";
        } catch (const LoadFailure& e) {
            EXPECT_NE(std::string(e.what()).find("frmFlash"), std::string::npos) << e.what();
        }
        EXPECT_LT(PeakResidentKilobytes() - peakBefore, 256 * 1024) << "the splash was drawn";
        EXPECT_FALSE(manager.IsLoaded("frmFlash"));
        EXPECT_TRUE(desktop.Log().empty()) << "a window was created";
    }
}

}  // namespace
}  // namespace vanishio::screens
