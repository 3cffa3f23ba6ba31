#include "platform/sound/SoundThread.h"

#include "platform/sound/WindowsPath.h"

namespace vanishio {

SoundThread::SoundThread(std::optional<std::filesystem::path> winePrefix, OpenSoundOutput open)
    : winePrefix_(std::move(winePrefix)), open_(std::move(open)),
      worker_([this](std::stop_token stop) { Work(stop); }) {}

SoundThread::~SoundThread() {
    worker_.request_stop();
    worker_.join();
}

void SoundThread::Play(const SoundRequest& sound) {
    {
        std::lock_guard lock(mutex_);
        pending_ = Request{std::string(sound.windowsPath), std::string(sound.themeEvent)};
    }
    wake_.notify_one();
}

void SoundThread::Work(std::stop_token stop) {
    const std::unique_ptr<SoundOutput> output = open_ ? open_() : nullptr;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return pending_.has_value(); })) return;
            request = std::move(*pending_);
            pending_.reset();
        }
        if (output) Start(*output, request);
    }
}

void SoundThread::Start(SoundOutput& output, const Request& request) const {
    output.Stop();
    if (winePrefix_)
        if (auto file = FindWindowsFile(*winePrefix_, request.windowsPath)) {
            output.PlayFile(*file);
            return;
        }
    if (!request.themeEvent.empty()) output.PlayThemeSound(request.themeEvent);
}

}  // namespace vanishio
