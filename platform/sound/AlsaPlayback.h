#pragma once
// Sound files (wave, or the sound theme's Ogg Vorbis) played straight into
// ALSA's default device, for a machine with
// no sound server. The samples go to the device a little at a time from the
// sound thread (KeepPlaying), and the device holds a tenth of a second at
// most, so that a newer cue drops what the device holds and the older stops
// at once. (libcanberra's own ALSA driver writes 16 KB at a time and looks
// for a cancel only between writes: through it an older cue sounds on for up
// to a fifth of a second at 44.1 kHz, longer at lower rates.)

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sound/WaveFile.h"

struct _snd_pcm;  // ALSA's snd_pcm_t

namespace vanishio {

class AlsaPlayback {
public:
    // Nothing where libasound is not installed. Opening it also keeps ALSA
    // from writing its complaints to stderr, for every user of the library
    // in the process (libcanberra's ALSA driver, ALSA's plugins).
    [[nodiscard]] static std::unique_ptr<AlsaPlayback> Open();
    ~AlsaPlayback();
    AlsaPlayback(const AlsaPlayback&) = delete;
    AlsaPlayback& operator=(const AlsaPlayback&) = delete;

    // Starts `file` when it is a wave or Ogg Vorbis file this reads (true),
    // or says true at once when the device does not open; false leaves it
    // to another player.
    bool Play(const std::filesystem::path& file);
    void Stop();  // drops what the device holds
    // Feeds the device; how soon to be called again, or nothing once the
    // cue has played out (or the device has failed).
    std::optional<std::chrono::milliseconds> KeepPlaying();

    static constexpr std::chrono::milliseconds kFeedEvery{20};
    static constexpr unsigned kDeviceHoldsMicroseconds = 100'000;

private:
    struct Library;
    explicit AlsaPlayback(std::unique_ptr<Library> alsa);
    void Close();

    std::unique_ptr<Library> alsa_;
    _snd_pcm* pcm_ = nullptr;
    std::unique_ptr<SoundReader> sound_;
    std::vector<std::byte> buffer_;
    std::size_t bufferedFrames_ = 0, writtenFrames_ = 0;  // of buffer_
    bool draining_ = false;
};

}  // namespace vanishio
