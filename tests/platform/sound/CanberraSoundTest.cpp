#include "platform/sound/CanberraSound.h"

#include <gtest/gtest.h>

namespace vanishio {
namespace {

// The real player on whatever this machine has (often no sound device at
// all): Play comes back, and the player goes away cleanly with cues still
// sounding or still waiting. A hang is the fault; the test's timeout
// catches it.
TEST(CanberraSound, PlaysAndClosesWhateverTheMachineHas) {
    CanberraSound sound(std::nullopt);
    sound.Play({R"(c:\WINDOWS\MEDIA\CHIMES.WAV)", "complete"});
    sound.Play({R"(c:\WINDOWS\MEDIA\Recycle.WAV)", "trash-empty"});
    sound.Play({R"(c:\WINDOWS\MEDIA\Notify.WAV)", "no-such-event-anywhere"});
}

}  // namespace
}  // namespace vanishio
