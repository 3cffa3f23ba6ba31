#pragma once
// Playing one short sound at a time. Play starts the sound and returns at
// once; a newer sound cuts off an older one still sounding. A sound that
// cannot be found or played is silence: nothing is reported, ever.

#include <string_view>

namespace vanishio {

struct SoundRequest {
    std::string_view windowsPath;  // e.g. "c:\WINDOWS\MEDIA\CHIMES.WAV"
    std::string_view themeEvent;   // freedesktop sound-theme event id used where the file is missing
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Play(const SoundRequest& sound) = 0;
    // Opens the sound system now rather than at the first Play, for a player
    // that opens it late; one that is always ready ignores this.
    virtual void Prepare() {}
};

}  // namespace vanishio
