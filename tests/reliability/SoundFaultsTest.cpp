// The real sound player (libcanberra over ALSA) on sound systems that do not
// work: no device at all, an output that stalls forever (ALSA's file plugin
// writing into a FIFO nobody reads, which blocks the first write the way a
// hung sound server does), and cue files that are not wave files, are
// empty, are directories or cannot be read. In every case a cue is silence,
// Play comes back while the output is stuck, the whole trick keeps its
// timeline, nothing is written to the terminal, and the player goes away.
//
// Each case runs in a fresh process (a death test re-runs this program) with
// HOME pointing at an ALSA configuration of its own, and a watchdog that
// ends the process if anything hangs: a Play or a close that waited on the
// stalled output would wait for ever, so a hang is the fault, not a slow
// machine, and the watchdog is generous.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "PressingEnter.h"
#include "StalledSound.h"
#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/sound/CanberraSound.h"
#include "screens/Trick.h"
#include "tests/support/Silence.h"

namespace vanishio::screens {
namespace {

namespace fs = std::filesystem;
using testing::Silence;
using testing::StalledAlsaConfig;
using testing::WaveFile;
using namespace std::chrono_literals;

constexpr auto kWatchdog = 60s;

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A private home with an .asoundrc, and a Wine prefix with the four cues.
struct SoundWorld {
    fs::path root;
    fs::path prefix() const { return root / "wine"; }

    explicit SoundWorld(const std::string& name) {
        root = fs::temp_directory_path() / ("vanishio-sound-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        ::setenv("HOME", (root / "home").c_str(), 1);
        // The faults are ALSA's: a sound server the machine may have is left out.
        ::setenv("CANBERRA_DRIVER", "alsa", 1);
    }
    ~SoundWorld() {
        std::error_code ec;
        fs::permissions(prefix() / "drive_c/windows/media/Notify.WAV", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    void Alsa(const std::string& config) const { WriteFile(root / "home/.asoundrc", config); }
    void Cue(const std::string& name, const std::string& bytes) const {
        WriteFile(prefix() / "drive_c/windows/media" / name, bytes);
    }
};

// The real output, watched: how many cues the worker has begun on (each
// begins with a Stop), and whether it is inside the sound system now.
class WatchedOutput final : public SoundOutput {
public:
    struct Progress {
        std::mutex mutex;
        std::condition_variable changed;
        int begun = 0;
        bool inside = false;
    };

    WatchedOutput(std::unique_ptr<SoundOutput> real, std::shared_ptr<Progress> progress)
        : real_(std::move(real)), progress_(std::move(progress)) {}
    void Stop() override {
        Note(true, +1);
        real_->Stop();
        Note(false, 0);
    }
    void PlayFile(const fs::path& file) override {
        Note(true, 0);
        real_->PlayFile(file);
        Note(false, 0);
    }
    void PlayThemeSound(std::string_view id) override {
        Note(true, 0);
        real_->PlayThemeSound(id);
        Note(false, 0);
    }

private:
    void Note(bool inside, int begun) {
        {
            std::lock_guard lock(progress_->mutex);
            progress_->inside = inside;
            progress_->begun += begun;
        }
        progress_->changed.notify_all();
    }
    std::unique_ptr<SoundOutput> real_;
    // Shared: a worker stuck in the sound system outlives the player, which
    // leaves it to the end of the process.
    std::shared_ptr<Progress> progress_;
};

// The real player whose Play returns once the worker has begun on that cue,
// or is held inside the sound system by an earlier one (a cue then waiting
// is replaced by the next, as it would be), so that every cue the sound
// system can take reaches it.
class RealPlayerCueByCue final : public SoundPlayer {
public:
    explicit RealPlayerCueByCue(const fs::path& winePrefix)
        : thread_(winePrefix, [progress = progress_]() -> std::unique_ptr<SoundOutput> {
              auto real = OpenCanberraOutput();
              return real ? std::make_unique<WatchedOutput>(std::move(real), progress) : nullptr;
          }) {}

    void Play(const SoundRequest& sound) override {
        std::unique_lock lock(progress_->mutex);
        const int before = progress_->begun;
        lock.unlock();
        thread_.Play(sound);
        lock.lock();
        progress_->changed.wait(lock, [&] { return progress_->begun > before || progress_->inside; });
    }

private:
    // First: the thread hands it to the output it opens, which reports here to
    // its end.
    const std::shared_ptr<WatchedOutput::Progress> progress_ = std::make_shared<WatchedOutput::Progress>();
    SoundThread thread_;
};

// What the desktop saw of one whole run, Enter on both buttons, with
// `sound` as the player.
std::vector<std::string> WholeRun(SoundPlayer& sound) {
    OffscreenDesktop desktop;
    Trick trick(desktop, sound);
    // A run that ends early shows in its log, which is what the caller compares.
    if (testing::RunPressingEnter(trick, desktop)) trick.Manager().RunUntilIdle();
    std::vector<std::string> log;
    for (const auto& e : desktop.Log())
        log.push_back(std::to_string((e.time - OffscreenDesktop::kStart) / 1ms) + " " +
                      std::to_string(static_cast<int>(e.op)) + " " + e.title);
    return log;
}

// The body of every case, in the child: the trick's run with the real
// player matches the silent one, every cue comes back, and the player
// closes. Says what went wrong on stderr and exits non-zero.
[[noreturn]] void RunCase(const SoundWorld& world) {
    std::thread([] {
        std::this_thread::sleep_for(kWatchdog);
        std::fprintf(stderr, "hung\n");
        std::_Exit(4);
    }).detach();

    Silence silence;
    const auto expected = WholeRun(silence);
    std::vector<std::string> seen;
    {
        RealPlayerCueByCue real(world.prefix());
        seen = WholeRun(real);
        for (const SoundCueDef& cue : kSoundCues) real.Play({cue.path, cue.themeEvent});
    }
    if (seen != expected) {
        std::fprintf(stderr, "the run with sound differs from the silent one\n");
        std::_Exit(2);
    }
    std::_Exit(0);
}

class SoundFaults : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SoundFaults, NoSoundDevice) {
    EXPECT_EXIT(
        {
            SoundWorld world("none");
            world.Alsa("pcm.!default { type hw card 31 }\nctl.!default { type hw card 31 }\n");
            world.Cue("CHIMES.WAV", WaveFile());
            RunCase(world);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(SoundFaults, OutputThatStallsForever) {
    EXPECT_EXIT(
        {
            SoundWorld world("stalled");
            const fs::path fifo = world.root / "nobody-reads";
            if (::mkfifo(fifo.c_str(), 0600) != 0) std::_Exit(9);
            world.Alsa(StalledAlsaConfig(fifo.string()));
            for (const char* cue : testing::kCueFiles) world.Cue(cue, WaveFile());
            RunCase(world);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(SoundFaults, CueFilesThatAreNotSounds) {
    if (::geteuid() == 0) std::printf("running as root: the unreadable file is readable, and is left out\n");
    EXPECT_EXIT(
        {
            SoundWorld world("files");
            world.Alsa("pcm.!default { type null }\nctl.!default { type hw card 31 }\n");
            world.Cue("CHIMES.WAV", "This is not a wave file.\n");
            world.Cue("CHORD.WAV", "");
            fs::create_directories(world.prefix() / "drive_c/windows/media/Recycle.WAV");
            world.Cue("Notify.WAV", std::string("RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\xff", 20));
            if (::geteuid() != 0) fs::permissions(world.prefix() / "drive_c/windows/media/Notify.WAV", fs::perms::none);
            RunCase(world);
        },
        ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace vanishio::screens
