#include "platform/sound/AlsaPlayback.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <utility>

#include "platform/SharedLibrary.h"
#include "platform/sound/OggReader.h"

namespace vanishio {

namespace {

snd_pcm_format_t AlsaFormat(WaveFormat::Sample sample) {
    switch (sample) {
    case WaveFormat::Sample::U8: return SND_PCM_FORMAT_U8;
    case WaveFormat::Sample::S16: return SND_PCM_FORMAT_S16_LE;
    case WaveFormat::Sample::S24In3Bytes: return SND_PCM_FORMAT_S24_3LE;
    case WaveFormat::Sample::S32: return SND_PCM_FORMAT_S32_LE;
    case WaveFormat::Sample::Float32: return SND_PCM_FORMAT_FLOAT_LE;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

void SayNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

struct AlsaPlayback::Library {
    SharedLibrary library{"libasound.so.2"};
    decltype(&snd_lib_error_set_handler) setErrorHandler =
        library.Find<decltype(snd_lib_error_set_handler)>("snd_lib_error_set_handler");
    decltype(&snd_pcm_open) open = library.Find<decltype(snd_pcm_open)>("snd_pcm_open");
    decltype(&snd_pcm_set_params) setParams = library.Find<decltype(snd_pcm_set_params)>("snd_pcm_set_params");
    decltype(&snd_pcm_writei) write = library.Find<decltype(snd_pcm_writei)>("snd_pcm_writei");
    decltype(&snd_pcm_recover) recover = library.Find<decltype(snd_pcm_recover)>("snd_pcm_recover");
    decltype(&snd_pcm_drain) drain = library.Find<decltype(snd_pcm_drain)>("snd_pcm_drain");
    decltype(&snd_pcm_state) state = library.Find<decltype(snd_pcm_state)>("snd_pcm_state");
    decltype(&snd_pcm_close) close = library.Find<decltype(snd_pcm_close)>("snd_pcm_close");

    bool Complete() const {
        return setErrorHandler && open && setParams && write && recover && drain && state && close;
    }
};

std::unique_ptr<AlsaPlayback> AlsaPlayback::Open() {
    auto alsa = std::make_unique<Library>();
    if (!alsa->Complete()) return nullptr;
    alsa->setErrorHandler(&SayNothing);
    return std::unique_ptr<AlsaPlayback>(new AlsaPlayback(std::move(alsa)));
}

AlsaPlayback::AlsaPlayback(std::unique_ptr<Library> alsa) : alsa_(std::move(alsa)) {}

AlsaPlayback::~AlsaPlayback() { Close(); }

void AlsaPlayback::Close() {
    // Closing drops whatever the device still holds.
    if (pcm_) alsa_->close(std::exchange(pcm_, nullptr));
    sound_.reset();
    bufferedFrames_ = writtenFrames_ = 0;
    draining_ = false;
}

void AlsaPlayback::Stop() { Close(); }

bool AlsaPlayback::Play(const std::filesystem::path& file) {
    Close();
    // The device first: where it does not open, no other player could sound
    // the file on it either, so no decoder is set up for nothing.
    // Non-blocking: a write the device cannot take now returns at once, and
    // the sound thread stays free to take a newer cue.
    if (alsa_->open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm_ = nullptr;
        return true;
    }
    std::unique_ptr<SoundReader> sound;
    if (auto wave = WaveReader::Open(file)) sound = std::make_unique<WaveReader>(std::move(*wave));
    else sound = OggReader::Open(file);
    if (!sound) {
        Close();
        return false;
    }
    const WaveFormat format = sound->Format();
    if (alsa_->setParams(pcm_, AlsaFormat(format.sample), SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.rate,
                         1, kDeviceHoldsMicroseconds) < 0) {
        Close();
        return true;
    }
    sound_ = std::move(sound);
    buffer_.resize(std::size_t{format.frameBytes} * (format.rate * kFeedEvery.count() / 1000 + 1));
    return true;
}

std::optional<std::chrono::milliseconds> AlsaPlayback::KeepPlaying() {
    if (!pcm_) return std::nullopt;
    if (draining_) {
        if (alsa_->state(pcm_) == SND_PCM_STATE_DRAINING) return kFeedEvery;
        Close();
        return std::nullopt;
    }
    const unsigned frameBytes = sound_->Format().frameBytes;
    // At most what the device holds each time, so that a device that takes
    // everything at once (no clock of its own) still leaves room for a cue.
    for (std::size_t fed = 0; fed < std::size_t{sound_->Format().rate} * kDeviceHoldsMicroseconds / 1'000'000;) {
        if (writtenFrames_ == bufferedFrames_) {
            bufferedFrames_ = sound_->ReadFrames(buffer_);
            writtenFrames_ = 0;
            if (bufferedFrames_ == 0) {
                // Non-blocking, draining returns at once and lets the device
                // play out what it holds (starting it, for a cue shorter than
                // the device holds).
                alsa_->drain(pcm_);
                draining_ = true;
                return KeepPlaying();
            }
        }
        const snd_pcm_sframes_t written =
            alsa_->write(pcm_, buffer_.data() + writtenFrames_ * frameBytes, bufferedFrames_ - writtenFrames_);
        if (written == -EAGAIN || written == 0) return kFeedEvery;
        if (written < 0) {
            // An underrun (the machine stood still) is recovered from, and
            // the write tried again at the next call, so that a device that
            // fails every write cannot hold the sound thread here.
            if (alsa_->recover(pcm_, static_cast<int>(written), 1) < 0) {
                Close();
                return std::nullopt;
            }
            return kFeedEvery;
        }
        writtenFrames_ += static_cast<std::size_t>(written);
        fed += static_cast<std::size_t>(written);
    }
    return kFeedEvery;
}

}  // namespace vanishio
