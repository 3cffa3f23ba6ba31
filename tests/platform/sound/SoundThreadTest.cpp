#include "platform/sound/SoundThread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vanishio {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the worker did, in order, shared between the worker and the test.
class Record {
public:
    void Add(std::string what) {
        {
            // The inner block gives the lock back before notifying, so a woken waiter does not run
            // straight into a held mutex.
            std::lock_guard lock(mutex_);
            entries_.push_back(std::move(what));
        }
        changed_.notify_all();
    }
    // The entries once there are at least n of them (the test fails after a
    // generous wait rather than hanging).
    std::vector<std::string> AtLeast(std::size_t n) {
        std::unique_lock lock(mutex_);
        // Waiting releases the mutex, so Add can go on meanwhile. After a timeout the test is
        // marked failed but continues with the entries there are, and the result may also hold
        // more than n.
        EXPECT_TRUE(changed_.wait_for(lock, 10s, [&] { return entries_.size() >= n; })) << "the worker stalled";
        return entries_;
    }
    // Does not wait, so the result is settled only while the worker is held at a Gate or after the
    // SoundThread is destroyed.
    std::vector<std::string> Now() {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

// A door the worker waits at until the test opens it.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex_);
            // Stays true for good: a Pass that comes after Open returns at once.
            open_ = true;
        }
        opened_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex_);
        // Has no time limit, unlike Record::AtLeast, so a test must reach Open before the
        // SoundThread's destructor waits for the worker.
        opened_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class RecordingOutput final : public SoundOutput {
public:
    RecordingOutput(Record& record, Gate* firstSound) : record_(record), firstSound_(firstSound) {}
    ~RecordingOutput() override { record_.Add("close"); }
    void Stop() override { record_.Add("stop"); }
    void PlayFile(const fs::path& file) override { Sounded("file " + file.filename().string()); }
    void PlayThemeSound(std::string_view id) override { Sounded("theme " + std::string(id)); }

private:
    void Sounded(std::string what) {
        // Recorded before the wait, so the test can see that the sound has begun while the worker
        // is still held in it.
        record_.Add(std::move(what));
        // The exchange clears the pointer before passing, so only the first sound is held and
        // later ones go straight through.
        if (firstSound_) std::exchange(firstSound_, nullptr)->Pass();
    }
    Record& record_;
    Gate* firstSound_;
};

constexpr SoundRequest kChimes{R"(c:\WINDOWS\MEDIA\CHIMES.WAV)", "complete"};
constexpr SoundRequest kRecycle{R"(c:\WINDOWS\MEDIA\Recycle.WAV)", "trash-empty"};
constexpr SoundRequest kNotify{R"(c:\WINDOWS\MEDIA\Notify.WAV)", "message-new-instant"};
constexpr SoundRequest kChord{R"(c:\WINDOWS\MEDIA\CHORD.WAV)", "dialog-warning"};

// The factory keeps a reference to the record, which must therefore outlive the SoundThread and
// its output.
OpenSoundOutput Recording(Record& record, Gate* firstSound = nullptr) {
    return [&record, firstSound] {
        record.Add("open");
        return std::make_unique<RecordingOutput>(record, firstSound);
    };
}

TEST(SoundThread, StopsThenPlaysTheFileElseTheThemeSound) {
    const fs::path prefix = fs::temp_directory_path() / ("vanishio-sound-" + std::to_string(::getpid()));
    fs::create_directories(prefix / "drive_c/windows/media");
    // The folders and the file are in lower case while the request says WINDOWS\MEDIA\CHIMES.WAV,
    // so finding it takes a match that ignores case.
    std::ofstream(prefix / "drive_c/windows/media/chimes.wav") << "RIFF";
    fs::create_directories(prefix / "drive_c/windows/media/Recycle.WAV");  // there, but no sound

    Record record;
    {
        SoundThread sound(prefix, Recording(record));
        sound.Play(kChimes);
        // Each wait lets the worker finish one request before the next Play; otherwise the newer
        // one could replace it and its entries would be missing.
        record.AtLeast(3);
        sound.Play(kNotify);
        record.AtLeast(5);
        sound.Play({R"(c:\WINDOWS\MEDIA\TADA.WAV)", ""});  // neither: silence, but the old sound still stops
        record.AtLeast(6);
        sound.Play(kRecycle);  // its file cannot be played: silence, not the theme's sound
        record.AtLeast(7);
    }
    // Eight entries: open, two for chimes, two for notify, one stop each for the last two
    // requests, and close.
    EXPECT_EQ(record.Now(), (std::vector<std::string>{"open", "stop", "file chimes.wav", "stop",
                                                      "theme message-new-instant", "stop", "stop", "close"}));
    fs::remove_all(prefix);
}

TEST(SoundThread, NewestRequestReplacesOnesNotYetStarted) {
    Record record;
    Gate release;
    {
        SoundThread sound(std::nullopt, Recording(record, &release));
        sound.Play(kChimes);
        record.AtLeast(3);  // open, stop, theme complete: the worker is now held in that play
        sound.Play(kRecycle);
        sound.Play(kNotify);
        sound.Play(kChord);
        // The worker was held during all three requests, so only the last, kChord, leaves a stop
        // and a sound: three entries become five.
        release.Open();
        EXPECT_EQ(record.AtLeast(5),
                  (std::vector<std::string>{"open", "stop", "theme complete", "stop", "theme dialog-warning"}));
    }
    EXPECT_EQ(record.Now().size(), 6u);  // and then only "close"
}

TEST(SoundThread, PlayNeverWaitsForASlowSoundSystem) {
    Record record;
    Gate serverAnswers;
    {
        SoundThread sound(std::nullopt, [&] {
            record.Add("opening");
            serverAnswers.Pass();
            return std::make_unique<RecordingOutput>(record, nullptr);
        });
        // No Play has been called yet, so this entry shows that the worker opens the output as
        // soon as it starts.
        record.AtLeast(1);
        // If Play waited for the worker, the test would hang here, since the gate is opened only
        // further down.
        for (int i = 0; i < 100; ++i) sound.Play(i % 2 ? kChimes : kRecycle);
        sound.Play(kChord);
        EXPECT_EQ(record.Now(), std::vector<std::string>{"opening"});  // every Play above came back meanwhile
        serverAnswers.Open();
        // Of the 101 requests made during the opening, just the last is played.
        EXPECT_EQ(record.AtLeast(3), (std::vector<std::string>{"opening", "stop", "theme dialog-warning"}));
    }
}

TEST(SoundThread, TheSoundSystemIsOpenedUsedAndClosedOnTheWorkerOnly) {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    struct ThreadOutput final : SoundOutput {
        std::function<void()> note;
        ~ThreadOutput() override { note(); }
        void Stop() override { note(); }
        void PlayFile(const fs::path&) override { note(); }
        void PlayThemeSound(std::string_view) override { note(); }
    };
    Record played;
    {
        SoundThread sound(std::nullopt, [&] {
            auto output = std::make_unique<ThreadOutput>();
            // The note runs long after the factory has returned, but it refers only to locals of
            // the test, which outlive the worker.
            output->note = [&] {
                std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
                // The empty entry merely counts. It is added after the id is stored, so AtLeast(3)
                // means three ids are in.
                played.Add("");
            };
            output->note();
            return output;
        });
        sound.Play(kChimes);
        played.AtLeast(3);
    }
    // Read without the mutex, as the worker ended with the block above.
    ASSERT_EQ(threads.size(), 4u);  // open, stop, play, close
    for (std::thread::id id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(SoundThread, WithNoSoundSystemEveryCueIsSilence) {
    bool opened = false;
    {
        SoundThread sound(std::nullopt, [&]() -> std::unique_ptr<SoundOutput> {
            opened = true;
            return nullptr;
        });
        sound.Play(kChimes);
        sound.Play(kChord);
    }  // and the destructor still returns
    EXPECT_TRUE(opened);
}

// An output fed from the worker (as ALSA's is) is fed after each cue starts
// and then as often as it asks, until it has nothing left, and a newer cue
// still comes in between.
TEST(SoundThread, FeedsAnOutputThatAsksUntilItHasNothingLeft) {
    struct FedOutput final : SoundOutput {
        Record& record;
        int feedsLeft = 0;
        explicit FedOutput(Record& r) : record(r) {}
        void Stop() override { record.Add("stop"); }
        // Stays empty because no prefix is given, so the requests here come down to their theme
        // sounds.
        void PlayFile(const fs::path&) override {}
        void PlayThemeSound(std::string_view id) override {
            record.Add("theme " + std::string(id));
            feedsLeft = 2;
        }
        // The returned time is the wait before the next feed, and nullopt ends the feeding. With
        // feedsLeft at 2 the calls record "feed 2" and "feed 1", and the third records nothing.
        std::optional<std::chrono::milliseconds> KeepPlaying() override {
            if (feedsLeft == 0) return std::nullopt;
            record.Add("feed " + std::to_string(feedsLeft--));
            return 1ms;
        }
    };
    Record record;
    SoundThread sound(std::nullopt, [&] { return std::make_unique<FedOutput>(record); });
    sound.Play(kChimes);
    // Waits out both feeds before the next cue, which could otherwise cut in between them and
    // change the order.
    EXPECT_EQ(record.AtLeast(4), (std::vector<std::string>{"stop", "theme complete", "feed 2", "feed 1"}));
    sound.Play(kChord);
    EXPECT_EQ(record.AtLeast(8), (std::vector<std::string>{"stop", "theme complete", "feed 2", "feed 1", "stop",
                                                           "theme dialog-warning", "feed 2", "feed 1"}));
}

TEST(SoundThread, WithNoThreadToSpareEveryCueIsSilence) {
    bool opened = false;
    {
        SoundThread sound(
            std::nullopt,
            [&]() -> std::unique_ptr<SoundOutput> {
                opened = true;
                return nullptr;
            },
            [](std::function<void(std::stop_token)>) -> std::jthread {
                // The same error std::jthread's own constructor throws when the system cannot
                // start a thread.
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            });
        sound.Play(kChimes);
        sound.Play(kChord);
    }  // and the destructor returns, with no worker to stop
    // The factory must not be run on the caller's thread instead when there is no worker.
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace vanishio
