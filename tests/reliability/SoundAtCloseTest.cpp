// The user closes the real program's window while its sound is under way:
// with a sound system that has stalled for good, and with a sound that
// really plays, into a private PulseAudio server. The times printed are for
// docs/reliability.md; nothing here judges them.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramOnPrivateDesktop.h"
#include "WineHome.h"
#include "tests/support/PrivateSoundServer.h"

namespace vanishio::testing {
namespace {

using SteadyClock = std::chrono::steady_clock;
using SoundAtClose = ProgramOnPrivateDesktop;

// The sound system stuck for good when the user closes the window: ALSA's
// output stalled (libcanberra's ALSA driver), or, with its PulseAudio
// driver, a sound server that stops answering once the program has
// connected to it. The cue waits on it for good; the close must still end
// the program.
TEST_F(SoundAtClose, TheProgramEndsEvenWithTheSoundSystemStuck) {
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    struct Case {
        const char* what;
        bool hungServer;
    } const cases[] = {{"ALSA's output stalled", false}, {"the sound server hung", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WineHome home("stalled");
        home.StallAlsa();
        home.EveryCue();
        std::vector<std::string> env = home.Env(c.hungServer ? "pulse" : "alsa");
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

// A sound that really plays when the window is closed: a private PulseAudio
// server with a null sink, CHIMES a real wave file, played through
// libcanberra's ALSA driver alone (into ALSA's pulse plugin; the driver plays
// each sound on a thread of its own) or its PulseAudio driver alone. Next
// plays CHIMES as frmBegin comes up; the user closes frmBegin while it is
// still sounding, so that the player goes away with a sound under way: one
// that ends while the player waits for it (a 500 ms CHIMES), or one that
// outlasts that wait (3000 ms), or, with no CHIMES file, the theme's sound
// (a compressed file, another decoder). The close comes once the sink has
// played a given share of the cue, so that it falls at the same point of the
// sound however late a busy machine started it. The program must end with
// status 0. The fault looked for is a race, so each case runs several times,
// each run a test of its own that ctest runs beside the others, and the
// program runs on one processor, as on a busy or small machine: there a
// thread woken by another takes its processor at once, which is when the race
// is lost.
struct CloseAfterCueCase {
    const char* driver;
    int chimesMs;           // 0: no file, the theme's sound
    int closeAfterHeardMs;  // of the cue played by the sink
    int run;
};

std::string NameOf(const CloseAfterCueCase& c) {
    return std::string(c.driver) + (c.chimesMs ? "_chimes" + std::to_string(c.chimesMs) + "ms" : "_theme") +
           "_closeAfterHeard" + std::to_string(c.closeAfterHeardMs) + "ms_run" + std::to_string(c.run);
}
void PrintTo(const CloseAfterCueCase& c, std::ostream* out) { *out << NameOf(c); }

std::vector<CloseAfterCueCase> CloseAfterCueCases() {
    std::vector<CloseAfterCueCase> cases;
    auto add = [&](const char* driver, int chimesMs, std::initializer_list<int> closesAfterHeardMs, int runs) {
        for (int run = 0; run < runs; ++run)
            for (int heardMs : closesAfterHeardMs) cases.push_back({driver, chimesMs, heardMs, run});
    };
    add("alsa", 500, {200, 300, 400}, 4);
    add("alsa", 3000, {300}, 1);
    add("pulse", 500, {300}, 2);
    add("pulse", 3000, {300}, 1);
    add("alsa", 0, {200, 400}, 1);
    return cases;
}

// Listens to the server's sink on a thread of its own for a tone, and
// counts how much of it the sink has played, in the recording's own time.
class ToneListener {
public:
    ToneListener(const PrivateSoundServer& server, double hertz)
        : recording_(server), thread_([this, hertz](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  const auto samples = recording_.Read(kToneWindow);
                  if (samples.empty()) return;
                  if (ToneSounds(samples, hertz)) ++windowsHeard_;
              }
          }) {}
    int HeardMs() const { return windowsHeard_ * kWindowMs; }

private:
    static constexpr int kWindowMs = static_cast<int>(kToneWindow * 1000 / MonitorRecording::kRate);
    MonitorRecording recording_;
    std::atomic<int> windowsHeard_{0};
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

class CloseAfterCue : public ProgramOnPrivateDesktop, public ::testing::WithParamInterface<CloseAfterCueCase> {};

TEST_P(CloseAfterCue, EndsTheProgramWithStatusZero) {
    const CloseAfterCueCase& c = GetParam();
    if (!Installed("openbox")) GTEST_SKIP() << "openbox is not installed";
    if (!CanberraDriverInstalled(c.driver)) GTEST_SKIP() << "libcanberra's " << c.driver << " driver is not installed";
    const PrivateSoundServer server;
    if (!server.Ready()) GTEST_SKIP() << server.Failure();
    const double hertz = c.chimesMs ? 1000 : 0;
    // CHIMES the prefix's only cue file, or none.
    const WineHome home("chimes");
    if (c.chimesMs) home.Cue("CHIMES.WAV", ToneWave(hertz, c.chimesMs / 1000.0));
    std::vector<std::string> env = home.Env(c.driver);
    for (const std::string& entry : server.ClientEnv()) env.push_back(entry);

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
    // The close must find the cue under way, at its point in the cue.
    ASSERT_TRUE(Eventually([&] { return listener.HeardMs() >= c.closeAfterHeardMs; }, nullptr))
        << "the cue sounded for " << listener.HeardMs() << " ms, never " << c.closeAfterHeardMs;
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
