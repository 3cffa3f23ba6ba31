#pragma once
// A SoundPlayer whose every dealing with the sound system happens on one
// worker thread, so that a sound server slow to open or to answer never holds
// up the thread that calls Play. Play only leaves the newest request for the
// worker (a newer one replaces one not yet started) and returns.
//
// The worker opens its SoundOutput first thing, then for each request finds
// the sound (the file under the Wine prefix, else the theme sound), stops
// whatever is sounding and starts the new one, and feeds it meanwhile where
// the output asks to be fed. SoundOutput is the seam: the
// program's is libcanberra (CanberraSound.h), the tests' a recorder.
//
// With no thread to spare (a limit on processes or threads reached) the
// worker never starts and every cue is silence, as with no sound system.
//
// A sound system can also stall for good (a hung server, a device that never
// takes a sample). Going away therefore waits for the worker only a moment;
// a worker stuck inside the sound system is left to the end of the process,
// holding nothing but the state it shares with Play.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "platform/sound/SoundPlayer.h"

namespace vanishio {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Stop() = 0;  // cuts off the sound playing, if any
    virtual void PlayFile(const std::filesystem::path& file) = 0;
    virtual void PlayThemeSound(std::string_view eventId) = 0;
    // For an output that the worker feeds itself: feeds it, and says how
    // soon to be called again; nothing while nothing needs feeding. Called
    // after each cue starts and then as asked, until a newer cue comes.
    virtual std::optional<std::chrono::milliseconds> KeepPlaying() { return std::nullopt; }
};

// Called on the worker; nothing means no sound system at all (silence).
using OpenSoundOutput = std::function<std::unique_ptr<SoundOutput>()>;

// Starts the worker's thread running `body`; throws std::system_error where
// no thread can be started, as std::jthread's constructor does.
using StartWorker = std::function<std::jthread(std::function<void(std::stop_token)> body)>;
[[nodiscard]] std::jthread StartWorkerThread(std::function<void(std::stop_token)> body);

class SoundThread final : public SoundPlayer {
public:
    SoundThread(std::optional<std::filesystem::path> winePrefix, OpenSoundOutput open,
                const StartWorker& start = StartWorkerThread);
    ~SoundThread() override;  // stops the worker; a request not yet started is dropped
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    void Play(const SoundRequest& sound) override;

    static constexpr std::chrono::milliseconds kStopWait{500};

private:
    struct Shared;  // everything the worker touches; outlives this object while the worker runs
    static void Work(const std::shared_ptr<Shared>& shared, std::stop_token stop);

    std::shared_ptr<Shared> shared_;
    std::jthread worker_;  // last: it starts once everything above exists, and is stopped first; none: silence
};

}  // namespace vanishio
