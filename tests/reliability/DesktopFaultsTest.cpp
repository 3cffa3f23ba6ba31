// The real program on desktops that misbehave, each a desktop of the test's
// own (TestDesktop): no window manager at all, a window manager (twm) that
// ignores the frame hints, a high-density desktop (Xft.dpi), no font at all,
// the X server going away in the middle of a run, and a sound system that has
// stalled for good (or a sound that is playing, into a private PulseAudio
// server) while the user closes the window. Every wait ends on what it waits
// for or, only to catch a hang, after kPatience; the program is killed if it
// outlives its test. The times printed are for docs/reliability.md; nothing
// here judges them.
//
// Label x11: skipped where there is no DISPLAY (run them with
// scripts/with-display.sh ctest -L x11), or where Xvfb is not installed.

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "StalledSound.h"
#include "runtime/Pictures.h"
#include "screens/ScreenTable.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Observer.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TestDesktop.h"

namespace vanishio::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

const std::string kSplash(screens::frmFlash.Caption), kWelcome(screens::frmWelcome.Caption),
    kBegin(screens::frmBegin.Caption), kShuffle(screens::frmShuffle.Caption);

// A screen's client size in pixels at `dpi`.
std::pair<int, int> SizeOf(const ScreenDef& screen, int dpi = kStandardDpi) {
    return {TwipsToPixels(screen.ClientWidth, dpi), TwipsToPixels(screen.ClientHeight, dpi)};
}

const Bitmap& Splash() {
    static const Bitmap splash = DecodePicture(*screens::frmFlash.controls[1].Picture).value().Natural();
    return splash;
}

// A desktop of the test's own, 1024x768, with or without a window manager,
// and the program started on it.
class PrivateDesktop : public TestDesktop {
public:
    using TestDesktop::TestDesktop;

    std::unique_ptr<ChildProcess> Start(std::vector<std::string> env = {}) {
        env.push_back("DISPLAY=" + Name());
        return std::make_unique<ChildProcess>(
            ChildSpec{.argv = {VANISHIO_PROGRAM}, .set = env, .piped = STDERR_FILENO, .quiet = true});
    }

    // Where a window of that client size stands with no frame, centred.
    Geometry Centred(int width, int height) {
        return {(Look().ScreenWidth() - width) / 2, (Look().ScreenHeight() - height) / 2, width, height};
    }
};

class DesktopFaults : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (run under scripts/with-display.sh)";
        if (!Installed("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    }
};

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
                const Geometry g = desktop.Look().ClientGeometry(window);
                return g.width == width && g.height == height;
            },
            nullptr))
            << desktop.Look().ClientGeometry(window);
    }
    // The Next button, by a real click: 1920, 2280 twips from the client's corner.
    const Geometry welcome = desktop.Look().ClientGeometry(desktop.Look().WindowTitled(kWelcome));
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
        const Geometry want = desktop.Centred(width, height);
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
        const Geometry client = desktop.Look().ClientGeometry(window);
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
    const Geometry client = desktop.Look().ClientGeometry(first);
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

// A home whose ALSA output stalls for good, and a Wine prefix with every
// cue as a real wave file.
struct StalledSound {
    fs::path root = fs::temp_directory_path() / ("vanishio-stalled-" + std::to_string(::getpid()));
    StalledSound() {
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::create_directories(root / "wine/drive_c/windows/media");
        ::mkfifo((root / "fifo").c_str(), 0600);
        std::ofstream(root / "home/.asoundrc") << StalledAlsaConfig((root / "fifo").string());
        for (const char* name : kCueFiles)
            std::ofstream(root / "wine/drive_c/windows/media" / name, std::ios::binary) << WaveFile();
    }
    ~StalledSound() { fs::remove_all(root); }
    std::vector<std::string> Env() const {
        return {"HOME=" + (root / "home").string(), "WINEPREFIX=" + (root / "wine").string(), "CANBERRA_DRIVER=alsa"};
    }
};

TEST_F(DesktopFaults, TheServerGoingAwayEndsTheProgramWithOneLine) {
    struct Case {
        const char* when;
        int signal;
        int enters;  // Return presses before the server goes: 0 splash, 1 frmBegin (a cue stuck), 2 frmShuffle
    } const cases[] = {{"on the splash", SIGKILL, -1},
                       {"on the directions", SIGTERM, 0},
                       {"on Draw Six, its cue stuck", SIGKILL, 1},
                       {"while shuffling", SIGTERM, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const StalledSound sound;
        PrivateDesktop desktop;
        ASSERT_TRUE(desktop.Ready());
        const auto program = desktop.Start(sound.Env());
        const std::string titles[] = {kWelcome, kBegin, kShuffle};
        ASSERT_NE(desktop.Look().WindowTitled(kSplash), 0u);
        for (int i = 0; i <= c.enters; ++i) {
            const unsigned long window = desktop.Look().WindowTitled(titles[i]);
            ASSERT_NE(window, 0u);
            if (i < c.enters) {
                ASSERT_TRUE(Eventually([&] { return desktop.Look().FocusedWindow() == window; }, nullptr));
                desktop.Look().TapKey("Return");
            }
        }
        const auto start = SteadyClock::now();
        desktop.Kill(c.signal);
        const auto status = program->Wait(kPatience);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
        std::printf("X server gone %s: the program ended after %lld ms\n", c.when,
                    static_cast<long long>(took.count()));
        ASSERT_TRUE(status) << "still running long after the X server went";
        EXPECT_TRUE(ExitedWith(status, 1)) << (WIFSIGNALED(*status) ? "killed by a signal" : "another status");
        EXPECT_EQ(program->ReadAll(), "vanishio: lost the connection to the X display\n");
    }
}

// The sound system stuck for good when the user closes the window: ALSA's
// output stalled (libcanberra's ALSA driver), or, with its PulseAudio
// driver, a sound server that stops answering once the program has
// connected to it. The cue waits on it for good; the close must still end
// the program.
TEST_F(DesktopFaults, ClosingTheWindowEndsTheProgramEvenWithTheSoundSystemStuck) {
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    struct Case {
        const char* what;
        bool hungServer;
    } const cases[] = {{"ALSA's output stalled", false}, {"the sound server hung", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StalledSound sound;
        std::vector<std::string> env = sound.Env();
        std::optional<PrivateSoundServer> server;
        if (c.hungServer) {
            if (!CanberraDriverInstalled("pulse")) {
                std::printf("%s: left out, libcanberra's pulse driver is not installed\n", c.what);
                continue;
            }
            server.emplace();
            if (!server->Ready()) {
                std::printf("%s: left out, %s\n", c.what, server->Failure().c_str());
                continue;
            }
            std::erase(env, "CANBERRA_DRIVER=alsa");
            env.push_back("CANBERRA_DRIVER=pulse");
            for (const std::string& entry : server->ClientEnv()) env.push_back(entry);
        }
        PrivateDesktop desktop("openbox");
        ASSERT_TRUE(desktop.Ready());
        const auto program = desktop.Start(env);
        const unsigned long welcome = desktop.Look().WindowTitled(kWelcome);
        ASSERT_NE(welcome, 0u);
        ASSERT_TRUE(Eventually([&] { return desktop.Look().ActiveWindow() == welcome; }, nullptr));
        if (server) server->Freeze();
        desktop.Look().TapKey("Return");  // CHIMES: the sound thread is now stuck for good
        const unsigned long begin = desktop.Look().WindowTitled(kBegin);
        ASSERT_NE(begin, 0u);
        const auto start = SteadyClock::now();
        desktop.Look().RequestClose(begin);
        const auto status = program->Wait(kPatience);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
        std::printf("closed with %s: the program ended after %lld ms\n", c.what, static_cast<long long>(took.count()));
        ASSERT_TRUE(status) << "the program hangs after its last window closed";
        EXPECT_TRUE(ExitedWith(status, 0));
        EXPECT_EQ(program->ReadAll(), "");
    }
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

// A sound that really plays when the window is closed: a private PulseAudio
// server with a null sink, CHIMES a real wave file, played through
// libcanberra's ALSA driver alone (into ALSA's pulse plugin; the driver plays
// each sound on a thread of its own) or its PulseAudio driver alone. Next
// plays CHIMES as frmBegin comes up; the user closes frmBegin while it is
// still sounding, so that the player goes away with a sound under way: one
// that ends while the player waits for it (a 500 ms CHIMES), or one that
// outlasts that wait (3000 ms), or, with no CHIMES file, the theme's sound
// (a compressed file, another decoder). The program must end with status 0. What
// went wrong here was a race, so each case runs several times, each run a
// test of its own that ctest runs beside the others, and the program runs on
// one processor, as on a busy or small machine: there a thread woken by
// another takes its processor at once, which is when the race is lost.
struct CloseAfterCueCase {
    const char* driver;
    int chimesMs;      // 0: no file, the theme's sound
    int closeAfterMs;  // after frmBegin comes up
    int run;
};

std::string NameOf(const CloseAfterCueCase& c) {
    return std::string(c.driver) + (c.chimesMs ? "_chimes" + std::to_string(c.chimesMs) + "ms" : "_theme") + "_close" +
           std::to_string(c.closeAfterMs) + "ms_run" + std::to_string(c.run);
}
void PrintTo(const CloseAfterCueCase& c, std::ostream* out) { *out << NameOf(c); }

std::vector<CloseAfterCueCase> CloseAfterCueCases() {
    std::vector<CloseAfterCueCase> cases;
    auto add = [&](const char* driver, int chimesMs, std::initializer_list<int> closesAfterMs, int runs) {
        for (int run = 0; run < runs; ++run)
            for (int closeAfterMs : closesAfterMs) cases.push_back({driver, chimesMs, closeAfterMs, run});
    };
    add("alsa", 500, {350, 400, 450}, 4);
    add("alsa", 3000, {400}, 1);
    add("pulse", 500, {400}, 2);
    add("pulse", 3000, {400}, 1);
    add("alsa", 0, {800, 900}, 1);
    return cases;
}

// A home of its own, and a Wine prefix whose only cue file is CHIMES, or
// none.
struct ChimesOnly {
    fs::path root = fs::temp_directory_path() / ("vanishio-chimes-" + std::to_string(::getpid()));
    explicit ChimesOnly(const std::optional<std::string>& wave) {
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::create_directories(root / "wine/drive_c/windows/media");
        if (wave) std::ofstream(root / "wine/drive_c/windows/media/CHIMES.WAV", std::ios::binary) << *wave;
    }
    ~ChimesOnly() { fs::remove_all(root); }
};

// Listens to the server's sink on a thread of its own for a tone.
class ToneListener {
public:
    ToneListener(const PrivateSoundServer& server, double hertz)
        : recording_(server), thread_([this, hertz](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  const auto samples = recording_.Read(kToneWindow);
                  if (samples.empty()) return;
                  if (ToneSounds(samples, hertz)) heard_ = true;
              }
          }) {}
    bool Heard() const { return heard_; }

private:
    MonitorRecording recording_;
    std::atomic<bool> heard_{false};
    std::jthread thread_;
};

// What `start` starts runs on one processor: this thread is confined to one
// while it runs (a child keeps its parent's processors).
template <class Start>
auto OnOneProcessor(int which, Start start) {
    cpu_set_t all, one;
    CPU_ZERO(&one);
    const bool confined = ::sched_getaffinity(0, sizeof all, &all) == 0;
    if (confined) {
        std::vector<int> allowed;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
        CPU_SET(allowed[static_cast<std::size_t>(which) % allowed.size()], &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    auto started = start();
    if (confined) ::sched_setaffinity(0, sizeof all, &all);
    return started;
}

class CloseAfterCue : public DesktopFaults, public ::testing::WithParamInterface<CloseAfterCueCase> {};

TEST_P(CloseAfterCue, EndsTheProgramWithStatusZero) {
    const CloseAfterCueCase& c = GetParam();
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    if (!CanberraDriverInstalled(c.driver)) GTEST_SKIP() << "libcanberra's " << c.driver << " driver is not installed";
    const PrivateSoundServer server;
    if (!server.Ready()) GTEST_SKIP() << server.Failure();
    const double hertz = c.chimesMs ? 1000 : 0;
    const ChimesOnly chimes(c.chimesMs ? std::optional(ToneWave(hertz, c.chimesMs / 1000.0)) : std::nullopt);
    std::vector<std::string> env = server.ClientEnv();
    env.insert(env.end(), {"HOME=" + (chimes.root / "home").string(), "WINEPREFIX=" + (chimes.root / "wine").string(),
                           "CANBERRA_DRIVER=" + std::string(c.driver)});

    PrivateDesktop desktop("openbox");
    ASSERT_TRUE(desktop.Ready());
    const ToneListener listener(server, hertz);
    const auto program = OnOneProcessor(::getpid(), [&] { return desktop.Start(env); });
    const unsigned long welcome = desktop.Look().WindowTitled(kWelcome);
    ASSERT_NE(welcome, 0u);
    ASSERT_TRUE(Eventually([&] { return desktop.Look().ActiveWindow() == welcome; }, nullptr));
    desktop.Look().TapKey("Return");
    const unsigned long begin = desktop.Look().WindowTitled(kBegin);
    ASSERT_NE(begin, 0u);
    const auto beginSeen = SteadyClock::now();
    // The close must find the cue under way: it waits for the cue to be heard,
    // and comes at the user's moment after frmBegin came up, or later where
    // a stalled machine started the cue late.
    ASSERT_TRUE(Eventually([&] { return listener.Heard(); }, nullptr)) << "the cue never sounded";
    std::this_thread::sleep_until(beginSeen + std::chrono::milliseconds(c.closeAfterMs));
    desktop.Look().RequestClose(begin);
    const auto status = program->Wait(kPatience);
    ASSERT_TRUE(status) << "the program hangs after its last window closed";
    EXPECT_FALSE(WIFSIGNALED(*status)) << "killed by signal " << WTERMSIG(*status);
    EXPECT_TRUE(ExitedWith(status, 0)) << "status " << WEXITSTATUS(*status) << ", saying: " << program->ReadAll();
}

INSTANTIATE_TEST_SUITE_P(Runs, CloseAfterCue, ::testing::ValuesIn(CloseAfterCueCases()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
}  // namespace vanishio::testing
