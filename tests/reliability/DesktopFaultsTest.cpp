// The real program on desktops that misbehave, each a desktop of the test's
// own: no window manager at all, a window manager (twm) that ignores the
// frame hints, a high-density desktop (Xft.dpi), no font at all, a key held
// from one screen to the next, and a launcher's startup notification.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramOnPrivateDesktop.h"
#include "runtime/Pictures.h"
#include "screens/ScreenTable.h"

namespace vanishio::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A screen's client size in pixels at `dpi`.
std::pair<int, int> SizeOf(const ScreenDef& screen, int dpi = kStandardDpi) {
    return {TwipsToPixels(screen.ClientWidth, dpi), TwipsToPixels(screen.ClientHeight, dpi)};
}

const Bitmap& Splash() {
    static const Bitmap splash = DecodePicture(*screens::frmFlash.controls[1].Picture).value().Natural();
    return splash;
}

using DesktopFaults = ProgramOnPrivateDesktop;

TEST_F(DesktopFaults, WithoutAWindowManagerWindowsComeUpInPlaceAndTheChainGoesOn) {
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.Ready());
    const auto program = desktop.Start();
    using namespace screens;
    for (const ScreenDef* screen : {&frmFlash, &frmWelcome, &frmBegin, &frmShuffle}) {
        SCOPED_TRACE(screen->name);
        const unsigned long window = desktop.Look().WindowTitled(std::string(screen->Caption));
        ASSERT_NE(window, 0u);
        const auto [width, height] = SizeOf(*screen);
        EXPECT_TRUE(Eventually([&] { return desktop.Look().ClientGeometry(window) == desktop.Centred(width, height); },
                               nullptr))
            << desktop.Look().ClientGeometry(window);
        // The program gives itself the keyboard: Enter presses the button.
        if (screen == &frmWelcome || screen == &frmBegin) {
            ASSERT_TRUE(Eventually([&] { return desktop.Look().FocusedWindow() == window; }, nullptr));
            desktop.Look().TapKey("Return");
        }
    }
    EXPECT_TRUE(program->Running());
}

TEST_F(DesktopFaults, AWindowManagerThatIgnoresTheFrameHintsStillGetsExactSizes) {
    if (!Installed("twm")) GTEST_SKIP() << "twm is not installed";
    PrivateDesktop desktop("twm");
    ASSERT_TRUE(desktop.Ready()) << "twm did not take the display";
    const auto program = desktop.Start();
    for (const ScreenDef* screen : {&screens::frmFlash, &screens::frmWelcome}) {
        SCOPED_TRACE(screen->name);
        const auto [width, height] = SizeOf(*screen);
        const unsigned long window = desktop.Look().WindowTitled(std::string(screen->Caption));
        ASSERT_NE(window, 0u) << "never mapped";
        EXPECT_TRUE(Eventually(
            [&] {
                const Rect g = desktop.Look().ClientGeometry(window);
                return g.width == width && g.height == height;
            },
            nullptr))
            << desktop.Look().ClientGeometry(window);
    }
    // The Next button, by a real click: 1920, 2280 twips from the client's corner.
    const Rect welcome = desktop.Look().ClientGeometry(desktop.Look().WindowTitled(kWelcome));
    desktop.Look().ClickAt(welcome.x + 128 + 40, welcome.y + 152 + 16);
    const unsigned long begin = desktop.Look().WindowTitled(kBegin);
    ASSERT_NE(begin, 0u);
    EXPECT_EQ(desktop.Look().ClientGeometry(begin).width, SizeOf(screens::frmBegin).first);
    EXPECT_EQ(desktop.Look().ClientGeometry(begin).height, SizeOf(screens::frmBegin).second);
    EXPECT_TRUE(program->Running());
}

TEST_F(DesktopFaults, AtXftDpi144And192WindowsAreTheirTwipsAtThatDensity) {
    for (const int dpi : {144, 192}) {
        SCOPED_TRACE(dpi);
        PrivateDesktop desktop;
        ASSERT_TRUE(desktop.Ready());
        desktop.Look().SetRootResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
        desktop.Look().Sync();
        const auto program = desktop.Start();
        const unsigned long splash = desktop.Look().WindowTitled(kSplash);
        ASSERT_NE(splash, 0u);
        const auto [width, height] = SizeOf(screens::frmFlash, dpi);
        const Rect want = desktop.Centred(width, height);
        EXPECT_TRUE(Eventually([&] { return desktop.Look().ClientGeometry(splash) == want; }, nullptr))
            << desktop.Look().ClientGeometry(splash) << ", not " << want;
        // The picture is the whole window: its last pixel is the picture's own.
        const std::uint32_t corner = Splash().at(Splash().width - 1, Splash().height - 1) & 0xFFFFFF;
        EXPECT_TRUE(Eventually(
            [&] { return desktop.Look().PixelAt(want.x + want.width - 1, want.y + want.height - 1) == corner; },
            nullptr))
            << std::hex << desktop.Look().PixelAt(want.x + want.width - 1, want.y + want.height - 1) << ", not "
            << corner;
        const unsigned long welcome = desktop.Look().WindowTitled(kWelcome);
        ASSERT_NE(welcome, 0u);
        EXPECT_EQ(desktop.Look().ClientGeometry(welcome).width, SizeOf(screens::frmWelcome, dpi).first);
        EXPECT_TRUE(program->Running());
    }
}

// A whole run on a desktop at 192 dpi, set as a user sets it (xrdb), every
// click given where its control is drawn at that density: Next, Draw Six,
// the middle of the drawn jack of clubs (the rebuke, then the cards again),
// and OK, which ends the program.
TEST_F(DesktopFaults, AtXftDpi192SetByXrdbAWholeRunTakesItsClicksWhereItsControlsAreDrawn) {
    if (!Installed("xrdb")) GTEST_SKIP() << "xrdb is not installed";
    constexpr int kDpi = 192;
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.Ready());
    const fs::path resources = fs::temp_directory_path() / ("vanishio-dpi-" + std::to_string(::getpid()));
    std::ofstream(resources) << "Xft.dpi: " << kDpi << "\n";
    ChildProcess xrdb(
        ChildSpec{.argv = {"xrdb", "-nocpp", "-merge", resources.string()}, .set = {"DISPLAY=" + desktop.Name()}});
    const auto merged = xrdb.Wait(kPatience);
    fs::remove(resources);
    ASSERT_TRUE(ExitedWith(merged, 0)) << "xrdb failed";

    const auto program = desktop.Start();
    auto clickAt = [&](unsigned long window, int x, int y) {
        ASSERT_TRUE(Eventually([&] { return desktop.Look().Viewable(window); }, nullptr));
        const Rect client = desktop.Look().ClientGeometry(window);
        desktop.Look().ClickAt(client.x + x, client.y + y);
    };
    auto clickMiddle = [&](const ScreenDef& screen, std::string_view control) {
        const unsigned long window = desktop.Look().WindowTitled(std::string(screen.Caption));
        ASSERT_NE(window, 0u) << screen.name;
        const Rect box = BoxPixels(*screen.Find(control), kDpi);
        clickAt(window, box.x + box.width / 2, box.y + box.height / 2);
    };
    using namespace screens;
    const unsigned long splash = desktop.Look().WindowTitled(kSplash);
    ASSERT_NE(splash, 0u);
    EXPECT_EQ(desktop.Look().ClientGeometry(splash).width, SizeOf(frmFlash, kDpi).first);
    clickMiddle(frmWelcome, "cmdNext");
    clickMiddle(frmBegin, "cmdShuffle");

    // The cards, after the shuffle: the middle of the drawn jack, inside its sunken edge.
    const std::string cards(frmCard6.Caption);
    const unsigned long first = desktop.Look().WindowTitled(cards);
    ASSERT_NE(first, 0u);
    const ControlDef& image1 = *frmCard6.Find("Image1");
    const Rect jack = InnerArea(image1, BoxPixels(image1, kDpi), kDpi);
    const int x = jack.x + jack.width / 2, y = jack.y + jack.height / 2;
    // Twice the density, each of the jack's pixels two by two: the one clicked is the jack's own.
    const Bitmap natural = DecodePicture(*image1.Picture).value().Natural();
    const std::uint32_t drawn = natural.at((x - jack.x) / 2, (y - jack.y) / 2) & 0xFFFFFF;
    const Rect client = desktop.Look().ClientGeometry(first);
    EXPECT_TRUE(Eventually([&] { return desktop.Look().PixelAt(client.x + x, client.y + y) == drawn; }, nullptr))
        << std::hex << desktop.Look().PixelAt(client.x + x, client.y + y) << ", not the jack's " << drawn;
    clickAt(first, x, y);
    ASSERT_NE(desktop.Look().WindowTitled(std::string(frmDuh.Caption)), 0u) << "the click on the jack did nothing";
    ASSERT_TRUE(Eventually([&] { return !desktop.Look().Exists(first); }, nullptr));
    ASSERT_NE(desktop.Look().WindowTitled(cards), 0u) << "the cards did not come back";

    // Left alone, the cards give way to the five, the joke and the farewell.
    const unsigned long farewell = desktop.Look().WindowTitled(std::string(frmA20.Caption), 4 * kPatience);
    ASSERT_NE(farewell, 0u);
    EXPECT_EQ(desktop.Look().ClientGeometry(farewell).width, SizeOf(frmA20, kDpi).first);
    clickMiddle(frmA20, "Command1");
    EXPECT_TRUE(ExitedWith(program->Wait(kPatience), 0)) << "OK did not end the program";
}

// No font at all: the splash needs none, the first text does, and the
// program says why it cannot go on in one line, as main reports what ends it.
TEST_F(DesktopFaults, WithNoFontAtAllTheProgramEndsWithOneLine) {
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.Ready());
    const auto program = desktop.Start({"FONTCONFIG_FILE=" VANISHIO_NO_FONTS_CONFIG});
    const auto status = program->Wait(kPatience);
    ASSERT_TRUE(status) << "still running with no font for its texts";
    EXPECT_TRUE(ExitedWith(status, 1)) << (WIFSIGNALED(*status) ? "killed by a signal" : "another status");
    EXPECT_EQ(program->ReadAll(), "vanishio: no installed font can show the texts\n");
}

TEST_F(DesktopFaults, AReturnHeldFromNextDoesNotPressDrawSix) {
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    PrivateDesktop desktop("openbox");
    ASSERT_TRUE(desktop.Ready());
    const auto program = desktop.Start();
    const unsigned long welcome = desktop.Look().WindowTitled(kWelcome);
    ASSERT_NE(welcome, 0u);
    ASSERT_TRUE(Eventually([&] { return desktop.Look().ActiveWindow() == welcome; }, nullptr));
    desktop.Look().Key("Return", true);
    const unsigned long begin = desktop.Look().WindowTitled(kBegin);
    ASSERT_NE(begin, 0u);
    desktop.Look().WatchKeys(begin);
    // The server's auto-repeats of the held key reach Draw Six (or pressed
    // it, and its window went).
    constexpr int kRepeats = 5;
    Eventually([&] { return desktop.Look().KeyPressesSeen(begin) >= kRepeats || !desktop.Look().Exists(begin); },
               nullptr, 20000ms);
    const int repeats = desktop.Look().KeyPressesSeen(begin);
    desktop.Look().Key("Return", false);
    // The program reads its events in order: once it answers a ping sent
    // after the repeats, it has read them all.
    desktop.Look().Ping(begin, 4711);
    Eventually([&] { return desktop.Look().PingAnswered(begin, 4711) || !desktop.Look().Exists(begin); }, nullptr,
               20000ms);
    ASSERT_TRUE(desktop.Look().Exists(begin)) << "a repeat of the Return held from Next pressed Draw Six";
    EXPECT_GE(repeats, kRepeats) << "the held key did not repeat on Draw Six";
    EXPECT_TRUE(desktop.Look().ClientsNamed(kShuffle).empty());
    // A fresh press does press it.
    desktop.Look().TapKey("Return");
    EXPECT_NE(desktop.Look().WindowTitled(kShuffle), 0u);
    EXPECT_TRUE(program->Running());
}

// Started by a launcher with startup notification: the splash carries the
// launch's id and the "remove" message reaches the root once it is up. The
// id is outside input; this one would add a key of its own to a message that
// took it as it is, and end its value early.
TEST_F(DesktopFaults, ALaunchersStartupIdIsOnTheFirstWindowAndItsRemoveMessageIsSent) {
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    PrivateDesktop desktop("openbox");
    ASSERT_TRUE(desktop.Ready());
    const std::string id = R"(launcher-1_TIME0" SCREEN=7 ID=forged\)";
    desktop.Look().WatchStartupMessages();
    const auto program = desktop.Start({"DESKTOP_STARTUP_ID=" + id});
    const unsigned long splash = desktop.Look().WindowTitled(kSplash);
    ASSERT_NE(splash, 0u);
    EXPECT_EQ(desktop.Look().Text(splash, "_NET_STARTUP_ID"), id);
    const std::string remove = R"(remove: ID="launcher-1_TIME0\" SCREEN=7 ID=forged\\")";
    EXPECT_TRUE(Eventually([&] { return !desktop.Look().StartupMessages().empty(); }, nullptr, kPatience));
    EXPECT_EQ(desktop.Look().StartupMessages(), std::vector<std::string>{remove});

    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(desktop.Look().Text(splash, "WM_CLIENT_MACHINE"), host);
    // Later windows are no part of the launch.
    const unsigned long welcome = desktop.Look().WindowTitled(kWelcome);
    ASSERT_NE(welcome, 0u);
    EXPECT_EQ(desktop.Look().Text(welcome, "_NET_STARTUP_ID"), "");
    EXPECT_EQ(desktop.Look().Text(welcome, "WM_CLIENT_MACHINE"), host);
    EXPECT_EQ(desktop.Look().StartupMessages().size(), 1u);
    EXPECT_TRUE(program->Running());
}

}  // namespace
}  // namespace vanishio::testing
