// The program: the X11 desktop, the sound cues, and the trick, which runs
// from the splash screen to its end. Nothing else happens at start-up, so the
// splash is on the screen as soon as the display is open (its picture decoded
// meanwhile): the sound system is opened only once the splash is up (or at the
// first cue, whichever is first).

#include <cstdio>
#include <utility>

#include "platform/ProgramName.h"
#include "platform/sound/CanberraSound.h"
#include "platform/x11/X11Desktop.h"
#include "screens/Trick.h"

// A failure of the display itself (none to open, waiting on it failing) or
// of the fonts (none to show a text) ends the program here with one line; a
// screen that cannot be loaded is the screen manager's to report, in a
// message box.
int main() {
    try {
        // The splash is decoded while the display is opened, not after.
        vanishio::PicturesDecodedAhead startPictures = vanishio::screens::Trick::DecodeStartPicturesAhead();
        vanishio::X11Desktop desktop;
        vanishio::CanberraSound sound;
        vanishio::screens::Trick trick(desktop, sound, std::move(startPictures));
        return trick.Run();
    } catch (const vanishio::PlatformError& e) {
        std::fprintf(stderr, "%s: %s\n", vanishio::kCommandName, e.what());
        return 1;
    }
}
