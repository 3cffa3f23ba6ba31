/*
 * Runs a worker that takes sound requests from a one-place mailbox and passes them to an output it
 * alone uses. Play fills the mailbox under the mutex and signals wake; Work sleeps there until a
 * request, a feeding time or a stop, and hands requests to Shared::Start. The destructor asks for
 * the stop, then waits on done, which Work signals once its output is gone.
 */
#include "platform/sound/SoundThread.h"

#include <filesystem>
#include <system_error>

#include "platform/sound/WindowsPath.h"

namespace vanishio {

struct SoundThread::Shared {
    struct Request {
        std::string windowsPath;
        std::string themeEvent;
    };

    Shared(std::optional<std::filesystem::path> prefix, OpenSoundOutput opener)
        : winePrefix(std::move(prefix)), open(std::move(opener)) {}
    void Start(SoundOutput& output, const Request& request) const;

    const std::optional<std::filesystem::path> winePrefix;
    const OpenSoundOutput open;
    // Guards pending and finished; winePrefix and open are const and read without it.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::optional<Request> pending;
    bool finished = false;  // the worker has closed its output and returned
    std::condition_variable_any done;
};

std::jthread StartWorkerThread(std::function<void(std::stop_token)> body) { return std::jthread(std::move(body)); }

SoundThread::SoundThread(std::optional<std::filesystem::path> winePrefix, OpenSoundOutput open,
                         const StartWorker& start)
    : shared_(std::make_shared<Shared>(std::move(winePrefix), std::move(open))) {
    try {
        // The body holds its own shared_ptr and no pointer to this object, so the state stays
        // alive after a detach.
        worker_ = start([shared = shared_](std::stop_token stop) { Work(shared, stop); });
    } catch (const std::system_error&) {
        // No thread to spare: no worker, and every cue is silence.
    }
}

SoundThread::~SoundThread() {
    if (!worker_.joinable()) return;
    worker_.request_stop();
    bool finished;
    {
        std::unique_lock lock(shared_->mutex);
        finished = shared_->done.wait_for(lock, kStopWait, [&] { return shared_->finished; });
    }
    // A jthread still joinable would join in its own destructor and could block there for good,
    // hence the detach.
    if (finished) worker_.join();
    else worker_.detach();
}

void SoundThread::Play(const SoundRequest& sound) {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        // Copies the text, since the caller's views need not outlive the call.
        shared_->pending = Shared::Request{std::string(sound.windowsPath), std::string(sound.themeEvent)};
    }
    shared_->wake.notify_one();
}

void SoundThread::Work(const std::shared_ptr<Shared>& shared, std::stop_token stop) {
    {
        // Opened outside the mutex, so Play does not wait for it, and closed at the end of this
        // block, before finished is set.
        const std::unique_ptr<SoundOutput> output = shared->open ? shared->open() : nullptr;
        std::optional<std::chrono::milliseconds> feedIn;  // when the output wants feeding next
        for (;;) {
            std::optional<Shared::Request> request;
            {
                std::unique_lock lock(shared->mutex);
                const auto pending = [&] { return shared->pending.has_value(); };
                const bool woken = feedIn ? shared->wake.wait_for(lock, stop, *feedIn, pending)
                                          : shared->wake.wait(lock, stop, pending);
                if (stop.stop_requested()) break;
                if (woken) {
                    request = std::move(shared->pending);
                    // A moved-from optional still holds a value, so without the reset the next
                    // wait would return at once with a spent request.
                    shared->pending.reset();
                }
            }
            if (!output) continue;
            if (request) shared->Start(*output, *request);
            feedIn = output->KeepPlaying();
        }
    }
    {
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
    }
    shared->done.notify_all();
}

void SoundThread::Shared::Start(SoundOutput& output, const Request& request) const {
    // Comes before the lookup, so the older sound is cut off even when nothing is found for the
    // new one.
    output.Stop();
    if (winePrefix)
        if (auto file = FindWindowsFile(*winePrefix, request.windowsPath)) {
            // The cue's own file is there: it sounds, or, when it is no
            // file that can be played (a directory, a pipe), nothing does.
            std::error_code ec;
            if (std::filesystem::is_regular_file(*file, ec)) output.PlayFile(*file);
            return;
        }
    if (!request.themeEvent.empty()) output.PlayThemeSound(request.themeEvent);
}

}  // namespace vanishio
