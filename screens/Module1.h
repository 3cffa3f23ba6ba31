#pragma once
// The trick's sound cues. Each cue names the wave file the trick was made
// with, at its fixed Windows path, and the freedesktop theme sound that
// stands in for it on a desktop without those files.

#include <array>
#include <string_view>

#include "platform/sound/SoundPlayer.h"

namespace vanishio::screens {

enum class SoundCue { CHIMES, RECYCLE, NOTIFY, CHORD };

struct SoundCueDef {
    SoundCue cue;
    std::string_view name;  // the cue's own name, as logs and timelines print it
    std::string_view path;
    std::string_view themeEvent;
};

inline constexpr std::array<SoundCueDef, 4> kSoundCues{{
    {SoundCue::CHIMES, "CHIMES", "c:\\WINDOWS\\MEDIA\\CHIMES.WAV", "complete"},
    {SoundCue::RECYCLE, "RECYCLE", "c:\\WINDOWS\\MEDIA\\Recycle.WAV", "trash-empty"},
    {SoundCue::NOTIFY, "NOTIFY", "c:\\WINDOWS\\MEDIA\\Notify.WAV", "message-new-instant"},
    {SoundCue::CHORD, "CHORD", "c:\\WINDOWS\\MEDIA\\CHORD.WAV", "dialog-warning"},
}};

constexpr const SoundCueDef& CueDef(SoundCue cue) { return kSoundCues[static_cast<std::size_t>(cue)]; }

// The cue a player was asked for by its path; none for a path of no cue.
constexpr const SoundCueDef* CueOfPath(std::string_view path) {
    for (const SoundCueDef& def : kSoundCues)
        if (def.path == path) return &def;
    return nullptr;
}

static_assert(
    [] {
        for (std::size_t i = 0; i < kSoundCues.size(); ++i)
            if (static_cast<std::size_t>(kSoundCues[i].cue) != i) return false;
        return true;
    }(),
    "kSoundCues is indexed by SoundCue");

class Module1 {
public:
    explicit Module1(SoundPlayer& player) : player_(player) {}

    // Opens the sound system ahead of the first cue.
    void PrepareSoundCues() { player_.Prepare(); }

    // Starts the cue and returns at once; a newer cue cuts off an older one;
    // a cue that cannot be played is silence.
    void PlaySoundCue(SoundCue cue) {
        const SoundCueDef& def = CueDef(cue);
        player_.Play({def.path, def.themeEvent});
    }

private:
    SoundPlayer& player_;
};

}  // namespace vanishio::screens
