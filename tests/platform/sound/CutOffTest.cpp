// A newer cue cuts off an older one, heard from outside: the real player
// plays a long low tone, then, once that is heard, a short high one, into a
// private sound server's null sink, whose monitor is recorded. Judged by the
// order of what the sink played, not by when: once the newer tone has begun,
// the older is not heard again. Each of libcanberra's drivers is tried on
// its own (CANBERRA_DRIVER): PulseAudio's, and ALSA's through ALSA's pulse
// plugin, as on a desktop whose sound server libcanberra can only reach
// through ALSA. That driver hands the server a whole cue at once and cannot
// take back what it has handed over: there the newer cue must still sound,
// and the older one going on under it is reported as what remains.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sound/CanberraSound.h"
#include "tests/support/PrivateSoundServer.h"

namespace vanishio {
namespace {

namespace fs = std::filesystem;
using testing::kToneWindow;
using testing::MonitorRecording;
using testing::PrivateSoundServer;
using testing::ToneSounds;

constexpr double kOlderHertz = 400, kNewerHertz = 1000;
constexpr std::size_t kPatienceWindows = 30 * 50;  // 30 s of recording: only to catch silence

// What the sink played around the newer cue, window by window.
struct Heard {
    bool older = false;
    bool newer = false;
};

class CutOff : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!testing::CanberraDriverInstalled(GetParam()))
            GTEST_SKIP() << "libcanberra's " << GetParam() << " driver is not installed";
        if (!server_.Ready()) GTEST_SKIP() << server_.Failure();
        server_.UseInThisProcess();
        ::setenv("CANBERRA_DRIVER", GetParam(), 1);
        fs::create_directories(prefix_ / "drive_c/windows/media");
        std::ofstream(prefix_ / "drive_c/windows/media/OLDER.WAV", std::ios::binary)
            << testing::ToneWave(kOlderHertz, 3);
        std::ofstream(prefix_ / "drive_c/windows/media/NEWER.WAV", std::ios::binary)
            << testing::ToneWave(kNewerHertz, 0.5);
    }
    void TearDown() override {
        ::unsetenv("CANBERRA_DRIVER");
        fs::remove_all(prefix_.parent_path());
    }

    Heard Next(MonitorRecording& recording) {
        const auto samples = recording.Read(kToneWindow);
        return {ToneSounds(samples, kOlderHertz), ToneSounds(samples, kNewerHertz)};
    }

    PrivateSoundServer server_;
    fs::path prefix_ = fs::temp_directory_path() / ("vanishio-cutoff-" + std::to_string(::getpid())) / "wine";
};

TEST_P(CutOff, OnceTheNewerCueSoundsTheOlderIsNotHeardAgain) {
    MonitorRecording recording(server_);
    CanberraSound sound(prefix_);
    sound.Play({R"(c:\WINDOWS\MEDIA\OLDER.WAV)", ""});
    std::size_t window = 0;
    while (!Next(recording).older) ASSERT_LT(++window, kPatienceWindows) << "the older cue never sounded";

    sound.Play({R"(c:\WINDOWS\MEDIA\NEWER.WAV)", ""});
    for (window = 0; !Next(recording).newer;) ASSERT_LT(++window, kPatienceWindows) << "the newer cue never sounded";
    // The window where the newer begins may hold the older's last samples;
    // the next second (the older had more than two left) must not.
    int olderAfterwards = 0, newerAfterwards = 0;
    for (window = 0; window < 50; ++window) {
        const Heard heard = Next(recording);
        olderAfterwards += heard.older;
        newerAfterwards += heard.newer;
    }
    std::printf("%s driver: after the newer cue began, the older heard in %d of 50 windows of 20 ms, the newer in %d\n",
                GetParam(), olderAfterwards, newerAfterwards);
    EXPECT_GT(newerAfterwards, 0);
    if (std::string(GetParam()) == "alsa" && olderAfterwards > 0)
        GTEST_SKIP() << "libcanberra's ALSA driver cannot cut off what it has handed to a sound server "
                        "(the PulseAudio driver does; see docs/sound.md)";
    EXPECT_EQ(olderAfterwards, 0) << "the older cue sounds on under the newer one";
}

INSTANTIATE_TEST_SUITE_P(Drivers, CutOff, ::testing::Values("pulse", "alsa"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace vanishio
