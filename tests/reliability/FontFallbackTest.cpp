// The screens where fontconfig has neither "MS Sans Serif" nor any of its
// substitutes. ctest runs this program twice with a private fontconfig
// configuration (FONTCONFIG_FILE, written by CMakeLists.txt): once with only
// the DejaVu fonts, where every text must still be drawn in what fontconfig
// gives and the whole trick runs to its end; once with no font at all, where
// the first text throws one clear reason for main to report, not a crash
// (the real program saying it is one of the desktop fault tests).
// Run by hand without that variable, each test skips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PressingEnter.h"
#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/Colours.h"
#include "runtime/Fonts.h"
#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"
#include "tests/support/ShownImage.h"
#include "tests/support/Silence.h"

namespace vanishio::screens {
namespace {

using testing::ShownImage;
using testing::Silence;

void RequireFontCase(const char* wanted) {
    const char* fontCase = std::getenv("VANISHIO_FONT_CASE");
    if (!std::getenv("FONTCONFIG_FILE") || !fontCase || std::string(fontCase) != wanted)
        GTEST_SKIP() << "run by ctest with the " << wanted << " fontconfig configuration";
}

bool HasInk(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

TEST(FontFallback, OnlyDejaVuInstalledEveryTextIsStillDrawn) {
    RequireFontCase("dejavu-only");
    EXPECT_EQ(TextFont(kDefaultFont, kStandardDpi).Family(), "DejaVu Sans");

    OffscreenDesktop desktop;
    ScreenManager manager(desktop, kScreenTable, nullptr);
    for (const ScreenDef* screen : kScreenTable) {
        manager.Show(*screen);
        const Bitmap& shown = *ShownImage(desktop, manager, screen->name);
        for (const ControlDef& c : screen->controls) {
            if ((c.kind != ControlKind::Label && c.kind != ControlKind::CommandButton) || !HasInk(c.Caption)) continue;
            // Some pixel of the box is neither its background nor the screen's: the text's ink.
            const SystemColours colours = desktop.Colours();
            const std::uint32_t back = OpaquePixel(ResolveColour(c.BackColor, colours));
            const std::uint32_t screenBack = OpaquePixel(ResolveColour(screen->BackColor, colours));
            int ink = 0;
            const int x0 = TwipsToPixels(c.Left), y0 = TwipsToPixels(c.Top);
            for (int y = y0 + 3; y < std::min(shown.height, y0 + TwipsToPixels(c.Height) - 3); ++y)
                for (int x = x0 + 3; x < std::min(shown.width, x0 + TwipsToPixels(c.Width) - 3); ++x)
                    ink += shown.at(x, y) != back && shown.at(x, y) != screenBack;
            EXPECT_GT(ink, 0) << screen->name << "." << c.name << " shows no text";
        }
        manager.Unload(*screen);
    }

    // And the whole chain runs: Enter on both buttons, the cards left alone, OK.
    Silence sound;
    Trick trick(desktop, sound);
    ASSERT_TRUE(testing::RunPressingEnter(trick, desktop)) << "ended before the last button";
    EXPECT_EQ(trick.Manager().RunUntilIdle(), ScreenManager::StepResult::Ended);
    EXPECT_EQ(trick.Manager().ExitStatus(), 0);
    EXPECT_FALSE(trick.Manager().FailureMessage());
}

TEST(FontFallback, WithNoFontAtAllTheFirstTextThrowsOneClearReason) {
    RequireFontCase("no-fonts");
    OffscreenDesktop desktop;
    ScreenManager manager(desktop, kScreenTable, nullptr);
    manager.Show(frmFlash);  // a picture and no text: nothing asks for a font
    try {
        manager.Show(frmWelcome);
        ADD_FAILURE() << "frmWelcome was shown with no font to draw its texts";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(), "no installed font can show the texts");
    }
}

}  // namespace
}  // namespace vanishio::screens
