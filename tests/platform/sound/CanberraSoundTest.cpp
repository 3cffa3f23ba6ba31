// The real player on a machine with ALSA and no sound server: ALSA's default
// device (a private .asoundrc) writes what it plays into a FIFO that the
// test reads, and the address where a server would be has none. Every cue
// (and the theme's stand-in for a missing one) is heard, each cutting off
// the one before: once a newer cue is heard, the
// older is not heard again, and the older was heard for much less than its
// length. Judged by the order of what the device played, not by when; the
// FIFO holds little, so what the older cue still plays after the newer is
// asked for is what the player let through.

#include "platform/sound/CanberraSound.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/sound/OggReader.h"
#include "platform/sound/ServerReachable.h"
#include "tests/support/PrivateSoundServer.h"

namespace vanishio {
namespace {

namespace fs = std::filesystem;

constexpr double kCueSeconds = 2;
constexpr std::size_t kCueWindows = static_cast<std::size_t>(kCueSeconds * 50);

// What ALSA's default device plays, as 16-bit mono samples at the
// recording's rate, read from the FIFO it writes into.
class DeviceRecording {
public:
    explicit DeviceRecording(const fs::path& fifo)
        : read_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          // Held open so that the FIFO never reads as ended while the
          // device is closed between cues.
          write_(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC)) {
        ::fcntl(read_.get(), F_SETFL, 0);
        ::fcntl(read_.get(), F_SETPIPE_SZ, 4096);  // as little as the kernel allows
    }

    // The next `count` samples; fewer when the device has played nothing
    // for a long while (only to catch silence: a cue is seconds long).
    std::vector<std::int16_t> Read(std::size_t count) {
        std::vector<std::int16_t> samples(count);
        auto* bytes = reinterpret_cast<char*>(samples.data());
        const std::size_t want = count * sizeof(std::int16_t);
        std::size_t have = 0;
        for (pollfd ready{read_.get(), POLLIN, 0}; have < want && ::poll(&ready, 1, kSilenceMs) == 1;) {
            const ssize_t n = ::read(read_.get(), bytes + have, want - have);
            if (n <= 0) break;
            have += static_cast<std::size_t>(n);
        }
        samples.resize(have / sizeof(std::int16_t));
        return samples;
    }

    static constexpr int kSilenceMs = 30'000;

    // From now on what the device plays is read and dropped, so that a
    // player going away while its cue still plays is not left blocked on a
    // full FIFO (and then writing into one with no reader).
    void DrainFromNowOn() {
        drain_ = std::jthread([fd = read_.get()](std::stop_token stop) {
            char bytes[4096];
            for (pollfd ready{fd, POLLIN, 0}; !stop.stop_requested();)
                if (::poll(&ready, 1, 50) == 1 && ::read(fd, bytes, sizeof bytes) <= 0) break;
        });
    }

private:
    UniqueFd read_, write_;
    std::jthread drain_;  // last: stopped before the FIFO is closed
};

class AlsaAlone : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("CANBERRA_DRIVER");
        noServer_.UseInThisProcess();  // an address where no server is, and no starting one
        fs::create_directories(root_ / "home");
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        std::ofstream(root_ / "home/.asoundrc")
            << "pcm.!default { type plug slave { pcm heard format S16_LE rate " << testing::MonitorRecording::kRate
            << " channels 1 } }\n"
            << "pcm.heard { type file slave.pcm null file \"" << fifo_.string() << "\" format raw }\n";
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        fs::create_directories(prefix_ / "drive_c/windows/media");
        for (std::size_t i = 0; i < std::size(kCues); ++i)
            std::ofstream(prefix_ / "drive_c/windows/media" / kCues[i].file, std::ios::binary)
                << testing::ToneWave(kCues[i].hertz, kCueSeconds);
    }
    void TearDown() override { fs::remove_all(root_); }

    struct Cue {
        const char* file;
        double hertz;
    };
    static constexpr Cue kCues[] = {
        {"CHIMES.WAV", 500}, {"Recycle.WAV", 700}, {"Notify.WAV", 900}, {"CHORD.WAV", 1100}};

    testing::PrivateSoundServer noServer_{testing::PrivateSoundServer::Kind::PulseAudio,
                                          testing::PrivateSoundServer::When::Later};
    fs::path root_ = fs::temp_directory_path() / ("vanishio-alsa-" + std::to_string(::getpid()));
    fs::path fifo_ = root_ / "device";
    fs::path prefix_ = root_ / "wine";
};

TEST_F(AlsaAlone, EveryCueSoundsAndCutsOffTheOneBefore) {
    DeviceRecording device(fifo_);
    CanberraSound sound(prefix_);
    // Windows each cue was heard in, counted from its first.
    std::vector<std::size_t> heard(std::size(kCues), 0);
    int olderAfterNewer = 0;
    for (std::size_t i = 0; i < std::size(kCues); ++i) {
        SCOPED_TRACE(kCues[i].file);
        sound.Play({("c:\\WINDOWS\\MEDIA\\" + std::string(kCues[i].file)).c_str(), ""});
        // Until this cue is heard, the one before may still be heard.
        for (;;) {
            const auto samples = device.Read(testing::kToneWindow);
            ASSERT_EQ(samples.size(), testing::kToneWindow) << "the cue never sounded";
            if (i > 0 && testing::ToneSounds(samples, kCues[i - 1].hertz)) ++heard[i - 1];
            if (testing::ToneSounds(samples, kCues[i].hertz)) break;
        }
        ++heard[i];
        // Once it is, no earlier one is heard again; the first cue's windows
        // are read until the next is played, the last one's to its end.
        const std::size_t listen = i + 1 < std::size(kCues) ? 1 : kCueWindows - 2;
        for (std::size_t window = 0; window < listen; ++window) {
            const auto samples = device.Read(testing::kToneWindow);
            for (std::size_t older = 0; older < i; ++older)
                olderAfterNewer += testing::ToneSounds(samples, kCues[older].hertz);
            heard[i] += testing::ToneSounds(samples, kCues[i].hertz);
        }
    }
    std::printf("windows of 20 ms heard of each cue (%zu each long):", kCueWindows);
    for (std::size_t n : heard) std::printf(" %zu", n);
    std::printf("; of an older cue after a newer one began: %d\n", olderAfterNewer);
    EXPECT_EQ(olderAfterNewer, 0) << "an older cue sounds on under a newer one";
    for (std::size_t i = 0; i + 1 < std::size(kCues); ++i)
        EXPECT_LT(heard[i], kCueWindows / 2) << kCues[i].file << " was not cut off by the next cue";
    EXPECT_GE(heard.back(), kCueWindows - 2) << "the last cue did not play out";
}

// A cue whose file is missing: the sound theme's stand-in (Ogg Vorbis)
// reaches ALSA too, and the next cue cuts it off as it cuts a wave file.
TEST_F(AlsaAlone, TheThemesStandInSoundsWhereTheCuesFileIsMissingAndIsCutOff) {
    const fs::path standIn = "/usr/share/sounds/freedesktop/stereo/complete.oga";
    const auto theme = OggReader::Open(standIn);
    if (!theme) GTEST_SKIP() << "the freedesktop sound theme or libvorbisfile is not installed";
    std::size_t frames = 0;
    for (std::vector<std::byte> piece(4096 * theme->Format().frameBytes);
         const std::size_t n = theme->ReadFrames(piece);)
        frames += n;
    const std::size_t standInWindows = frames * 50 / theme->Format().rate;
    DeviceRecording device(fifo_);
    CanberraSound sound(prefix_);
    sound.Play({R"(c:\WINDOWS\MEDIA\TADA.WAV)", "complete"});
    std::size_t heard = 0;
    for (;;) {
        const auto samples = device.Read(testing::kToneWindow);
        ASSERT_EQ(samples.size(), testing::kToneWindow) << "the theme's sound never sounded";
        if (testing::ToneSounds(samples, 0)) break;
    }
    sound.Play({R"(c:\WINDOWS\MEDIA\CHORD.WAV)", ""});
    for (++heard;; ++heard) {
        const auto samples = device.Read(testing::kToneWindow);
        ASSERT_EQ(samples.size(), testing::kToneWindow) << "the next cue never sounded";
        if (testing::ToneSounds(samples, kCues[3].hertz)) break;
    }
    std::printf("windows of 20 ms heard of the theme's %zu before the next cue began: %zu\n", standInWindows, heard);
    EXPECT_LT(heard, standInWindows / 2) << "the stand-in was not cut off by the next cue";
    device.DrainFromNowOn();
}

// Where nothing could lead libpulse to a server, a cue goes to ALSA without
// libpulse or libcanberra being loaded for it. ALSA reads the test's own
// configuration alone (Debian's loads libpulse itself, to ask whether a
// server runs); the machine's client configuration and the system's socket
// are what they are, so on a machine that may have a server this is skipped.
TEST(AlsaWithNoServerAnywhere, TheCueSoundsWithoutLibpulseOrLibcanberraLoaded) {
    const auto loaded = [](const char* library) {
        void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    };
    if (loaded("libpulse.so.0")) GTEST_SKIP() << "libpulse was loaded by a test before this one in this process";
    const fs::path root = fs::temp_directory_path() / ("vanishio-noserver-" + std::to_string(::getpid()));
    const struct Removed {
        const fs::path& root;
        ~Removed() {
            ::unsetenv("ALSA_CONFIG_PATH");
            fs::remove_all(root);
        }
    } removed{root};
    fs::create_directories(root / "home");
    fs::create_directories(root / "run");
    fs::create_directories(root / "wine/drive_c/windows/media");
    const fs::path fifo = root / "device";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(root / "asound.conf") << "pcm.!default { type plug slave { pcm heard format S16_LE rate "
                                        << testing::MonitorRecording::kRate << " channels 1 } }\n"
                                        << "pcm.heard { type file slave.pcm { type null } file \"" << fifo.string()
                                        << "\" format raw }\n";
    std::ofstream(root / "wine/drive_c/windows/media/CHIMES.WAV", std::ios::binary) << testing::ToneWave(500, 1);
    for (const char* name :
         {"PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_CONFIG_PATH", "PULSE_BINARY", "PULSE_RUNTIME_PATH",
          "PULSE_STATE_PATH", "XDG_CONFIG_HOME", "SSH_CONNECTION", "CANBERRA_DRIVER"})
        ::unsetenv(name);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("ALSA_CONFIG_PATH", (root / "asound.conf").c_str(), 1);
    if (!NoServerCanBeReached(ThisProcessServerSearch()))
        GTEST_SKIP() << "a sound server may be reachable on this machine";
    {
        DeviceRecording device(fifo);
        CanberraSound sound(root / "wine");
        sound.Play({R"(c:\WINDOWS\MEDIA\CHIMES.WAV)", "complete"});
        for (bool heard = false; !heard;) {
            const auto samples = device.Read(testing::kToneWindow);
            ASSERT_EQ(samples.size(), testing::kToneWindow) << "the cue never sounded";
            heard = testing::ToneSounds(samples, 500);
        }
        EXPECT_FALSE(loaded("libpulse.so.0"));
        EXPECT_FALSE(loaded("libcanberra.so.0"));
        device.DrainFromNowOn();
    }
}

}  // namespace
}  // namespace vanishio
