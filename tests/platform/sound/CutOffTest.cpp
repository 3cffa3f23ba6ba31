// A newer cue cuts off an older one, heard from outside: the real player
// plays a long low tone, then, once that is heard, a short high one, into a
// private sound server's null sink, whose monitor is recorded. Judged by the
// order of what the sink played, not by when: once the newer tone has begun,
// the older is not heard again. Each sound stack is tried on its own
// (CANBERRA_DRIVER): libcanberra's PulseAudio driver, and the ALSA path
// (ALSA's default device, here ALSA's pulse plugin into the same server, so
// that it plays in real time and is heard the same way), each into
// PulseAudio and into PipeWire's PulseAudio service.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "platform/sound/CanberraSound.h"
#include "tests/support/PrivateSoundServer.h"

namespace vanishio {
namespace {

namespace fs = std::filesystem;
using testing::kPatienceWindows;
using testing::kToneWindow;
using testing::MonitorRecording;
using testing::PrivateSoundServer;
using testing::ToneSounds;

constexpr double kOlderHertz = 400, kNewerHertz = 1000;

std::string StackName(const std::tuple<const char*, PrivateSoundServer::Kind>& stack) {
    return std::string(std::get<0>(stack)) +
           (std::get<1>(stack) == PrivateSoundServer::Kind::PulseAudio ? "_into_PulseAudio" : "_into_PipeWire");
}

// What the sink played around the newer cue, window by window.
struct Heard {
    bool older = false;
    bool newer = false;
};

// The sound stack (CANBERRA_DRIVER) and the server behind it.
using Stack = std::tuple<const char*, PrivateSoundServer::Kind>;

class CutOff : public ::testing::TestWithParam<Stack> {
protected:
    void SetUp() override {
        if (!testing::CanberraDriverInstalled(Driver()))
            GTEST_SKIP() << "libcanberra's " << Driver() << " driver is not installed";
        if (!server_.Ready()) GTEST_SKIP() << server_.Failure();
        server_.UseInThisProcess();
        ::setenv("CANBERRA_DRIVER", Driver(), 1);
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

    static const char* Driver() { return std::get<0>(GetParam()); }

    PrivateSoundServer server_{std::get<1>(GetParam())};
    fs::path prefix_ = fs::temp_directory_path() / ("vanishio-cutoff-" + std::to_string(::getpid())) / "wine";
};

TEST_P(CutOff, OnceTheNewerCueSoundsTheOlderIsNotHeardAgain) {
    MonitorRecording recording(server_);
    CanberraSound sound(prefix_);
    sound.Play({R"(c:\WINDOWS\MEDIA\OLDER.WAV)", ""});
    std::size_t window = 0;
    while (!Next(recording).older) ASSERT_LT(++window, kPatienceWindows) << "the older cue never sounded";

    sound.Play({R"(c:\WINDOWS\MEDIA\NEWER.WAV)", ""});
    // The recording runs about as the sink plays: the windows the older is
    // still heard in after the newer was asked for are how long it took to
    // stop (beside the recorder's own latency of 10 ms).
    int olderAfterAsking = 0;
    for (window = 0;; ++window) {
        ASSERT_LT(window, kPatienceWindows) << "the newer cue never sounded";
        const Heard heard = Next(recording);
        if (heard.newer) break;
        olderAfterAsking += heard.older;
    }
    // The window where the newer begins may hold the older's last samples;
    // the next second (the older had more than two left) must not.
    int olderAfterwards = 0, newerAfterwards = 0;
    for (window = 0; window < 50; ++window) {
        const Heard heard = Next(recording);
        olderAfterwards += heard.older;
        newerAfterwards += heard.newer;
    }
    std::printf(
        "%s: the older heard in %d windows of 20 ms after the newer was asked for; after the newer began, the older "
        "in %d of 50, the newer in %d\n",
        StackName(GetParam()).c_str(), olderAfterAsking, olderAfterwards, newerAfterwards);
    EXPECT_GT(newerAfterwards, 0);
    EXPECT_EQ(olderAfterwards, 0) << "the older cue sounds on under the newer one";
}

INSTANTIATE_TEST_SUITE_P(Stacks, CutOff,
                         ::testing::Combine(::testing::Values("pulse", "alsa"),
                                            ::testing::Values(PrivateSoundServer::Kind::PulseAudio,
                                                              PrivateSoundServer::Kind::PipeWire)),
                         [](const auto& info) { return StackName(info.param); });

}  // namespace
}  // namespace vanishio
