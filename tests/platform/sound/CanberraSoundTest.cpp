#include "platform/sound/CanberraSound.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vanishio {
namespace {

// The real player on whatever this machine has (often no sound device at
// all): Play comes straight back, and the player goes away cleanly with cues
// still sounding or still waiting.
TEST(CanberraSound, PlaysAndClosesWhateverTheMachineHas) {
    const auto start = std::chrono::steady_clock::now();
    {
        CanberraSound sound(std::nullopt);
        sound.Play({R"(c:\WINDOWS\MEDIA\CHIMES.WAV)", "complete"});
        sound.Play({R"(c:\WINDOWS\MEDIA\Recycle.WAV)", "trash-empty"});
        sound.Play({R"(c:\WINDOWS\MEDIA\Notify.WAV)", "no-such-event-anywhere"});
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace vanishio
