#pragma once
// The trick as a program: the screen manager over the ten screens, the
// binding table, and the sound cues. Handlers reach Show, Unload, EndProgram and
// PlaySoundCue through the Trick they are given; they keep nothing.

#include "platform/Desktop.h"
#include "platform/sound/SoundPlayer.h"
#include "runtime/ScreenManager.h"
#include "screens/Module1.h"

namespace vanishio::screens {

class Trick {
public:
    Trick(Desktop& desktop, SoundPlayer& sound, std::optional<PicturesDecodedAhead> ahead = std::nullopt);
    // The start screen's pictures, decoded from now on while the program
    // opens the display, for the Trick to show it with.
    static PicturesDecodedAhead DecodeStartPicturesAhead();

    // Runs the whole program from the splash screen; the exit status.
    // The sound system is opened once the splash is up: opened with the
    // first cue, it would hold up the screen that cue goes with.
    int Run();
    // Shows the start screen, for a run driven step by step.
    void Start();
    ScreenManager& Manager() { return manager_; }

    // What handlers do.
    void Show(const ScreenDef& screen) { manager_.Show(screen); }
    void Unload(const ScreenDef& screen) { manager_.Unload(screen); }
    void EndProgram() { manager_.EndProgram(); }
    // Nothing of a handler runs once the program has ended or a screen has
    // failed, its cues included.
    void PlaySoundCue(SoundCue cue) {
        if (!manager_.Over()) module1_.PlaySoundCue(cue);
    }

private:
    Module1 module1_;
    ScreenManager manager_;
};

}  // namespace vanishio::screens
