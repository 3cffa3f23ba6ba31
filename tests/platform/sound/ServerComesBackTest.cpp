// A sound server (PulseAudio, or PipeWire with its PulseAudio service) that
// crashes and comes back while the player's output is
// open, that is down for a cue, and one that comes up only after the output
// was opened: every cue played while a server answers is heard from its
// null sink. The output is driven from the test's thread, so each cue has
// been handed over (or found no server) before the server changes.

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
using testing::kPatienceWindows;
using testing::PrivateSoundServer;

struct Cue {
    const char* file;
    double hertz;
};
constexpr Cue kChimes{"CHIMES.WAV", 500}, kRecycle{"Recycle.WAV", 700}, kNotify{"Notify.WAV", 900},
    kChord{"CHORD.WAV", 1100};

class ServerComesBack : public ::testing::TestWithParam<PrivateSoundServer::Kind> {
protected:
    void SetUp() override {
        if (!testing::CanberraDriverInstalled("pulse")) GTEST_SKIP() << "libcanberra's pulse driver is not installed";
        ::unsetenv("CANBERRA_DRIVER");
        // With no server, a cue goes to ALSA's default device: here one that
        // plays into nothing, whatever the machine's is.
        fs::create_directories(root_ / "home");
        std::ofstream(root_ / "home/.asoundrc") << "pcm.!default { type null }\n";
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        for (const Cue& cue : {kChimes, kRecycle, kNotify, kChord})
            std::ofstream(root_ / cue.file, std::ios::binary) << testing::ToneWave(cue.hertz, 3);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Whether `cue`, played now, is heard from `server`'s sink.
    bool Heard(SoundOutput& output, const PrivateSoundServer& server, const Cue& cue) const {
        testing::MonitorRecording recording(server);
        output.Stop();
        output.PlayFile(root_ / cue.file);
        for (std::size_t window = 0; window < kPatienceWindows; ++window)
            if (testing::ToneSounds(recording.Read(testing::kToneWindow), cue.hertz)) return true;
        return false;
    }

    fs::path root_ = fs::temp_directory_path() / ("vanishio-comes-back-" + std::to_string(::getpid()));
};

TEST_P(ServerComesBack, AfterTheServerRestartsOrWasDownTheNextCueIsHeard) {
    PrivateSoundServer server(GetParam());
    if (!server.Ready()) GTEST_SKIP() << server.Failure();
    server.UseInThisProcess();
    const auto output = OpenCanberraOutput();
    ASSERT_NE(output, nullptr);
    const bool before = Heard(*output, server, kChimes);
    server.Crash();
    server.Start();
    ASSERT_TRUE(server.Ready()) << server.Failure();
    const bool afterRestart = Heard(*output, server, kRecycle);
    server.Crash();
    output->Stop();
    output->PlayFile(root_ / kNotify.file);  // no server: into ALSA's device
    server.Start();
    ASSERT_TRUE(server.Ready()) << server.Failure();
    const bool afterDown = Heard(*output, server, kChord);
    std::printf("heard: before the restart %d of 1, after it %d of 1, after a cue with the server down %d of 1\n",
                before, afterRestart, afterDown);
    EXPECT_TRUE(before);
    EXPECT_TRUE(afterRestart) << "the cue after the restart is silent";
    EXPECT_TRUE(afterDown) << "the cue after the server came back is silent";
}

TEST_P(ServerComesBack, AServerThatComesUpAfterTheOutputOpenedIsUsedFromTheNextCue) {
    PrivateSoundServer server(GetParam(), PrivateSoundServer::When::Later);
    server.UseInThisProcess();
    const auto output = OpenCanberraOutput();
    ASSERT_NE(output, nullptr);
    output->Stop();
    output->PlayFile(root_ / kChimes.file);  // no server yet
    server.Start();
    if (!server.Ready()) GTEST_SKIP() << server.Failure();
    EXPECT_TRUE(Heard(*output, server, kRecycle)) << "the first cue once the server is up is silent";
    EXPECT_TRUE(Heard(*output, server, kNotify));
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerComesBack,
                         ::testing::Values(PrivateSoundServer::Kind::PulseAudio, PrivateSoundServer::Kind::PipeWire),
                         [](const auto& info) {
                             return info.param == PrivateSoundServer::Kind::PulseAudio ? "PulseAudio" : "PipeWire";
                         });

}  // namespace
}  // namespace vanishio
