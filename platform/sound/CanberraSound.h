#pragma once
// The program's sound, driven from a SoundThread: libcanberra through a
// sound server where one answers, ALSA's default device where none does,
// asked again at every cue (CanberraSound.cpp). A cue's file is looked for
// under drive C: of the user's Wine prefix; where it is not there, the
// desktop sound theme's sound for the cue's event id plays; where neither
// is, or there is no sound device or server, nothing sounds and nothing is
// said.

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/sound/SoundPlayer.h"
#include "platform/sound/SoundThread.h"

namespace vanishio {

// The output CanberraSound's thread opens and uses. Opening it and every
// call on it return once the sound system has answered (or failed).
[[nodiscard]] std::unique_ptr<SoundOutput> OpenCanberraOutput();

// Nothing of the sound system is touched until Prepare or the first Play:
// the program prepares it once its first screen is up, so that neither the
// first screen nor the first cue waits for it.
class CanberraSound final : public SoundPlayer {
public:
    CanberraSound();  // the Wine prefix from the environment
    explicit CanberraSound(std::optional<std::filesystem::path> winePrefix);

    void Prepare() override;
    void Play(const SoundRequest& sound) override {
        Prepare();
        thread_->Play(sound);
    }

private:
    std::optional<std::filesystem::path> winePrefix_;
    std::optional<SoundThread> thread_;
};

}  // namespace vanishio
