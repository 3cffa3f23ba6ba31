// The program: the X11 desktop, the sound cues, and the trick, which runs
// from the splash screen to its end. Nothing else happens at start-up, so the
// splash is on the screen as soon as the display is open: the sound system is
// opened only once the splash is up (or at the first cue, whichever is first).

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/sound/CanberraSound.h"
#include "platform/x11/X11Desktop.h"
#include "screens/Trick.h"

namespace {

class SoundOpenedLate final : public vanishio::SoundPlayer {
public:
    void Prepare() override {
        if (!sound_) sound_.emplace();
    }
    void Play(const vanishio::SoundRequest& sound) override {
        Prepare();
        sound_->Play(sound);
    }

private:
    std::optional<vanishio::CanberraSound> sound_;
};

}  // namespace

int main() {
    std::unique_ptr<vanishio::X11Desktop> desktop;
    try {
        desktop = std::make_unique<vanishio::X11Desktop>();
    } catch (const vanishio::PlatformError& e) {
        std::fprintf(stderr, "vanishio: %s\n", e.what());
        return 1;
    }
    SoundOpenedLate sound;
    vanishio::screens::Trick trick(*desktop, sound);
    return trick.Run();
}
