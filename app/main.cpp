// The program: the X11 desktop, the sound cues, and the trick, which runs
// from the splash screen to its end. Nothing else happens at start-up, so the
// splash is on the screen as soon as the display is open (its picture decoded
// meanwhile): the sound system is opened only once the splash is up (or at the
// first cue, whichever is first).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/CommandLine.h"
#include "platform/ProgramName.h"
#include "platform/sound/CanberraSound.h"
#include "platform/x11/X11Desktop.h"
#include "screens/Trick.h"

namespace {

// Whether all of `text` reached standard output: a help written nowhere
// (a full disk, a closed pipe) is no success.
bool Print(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return true;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", vanishio::kCommandName, std::strerror(errno));
    return false;
}

}  // namespace

// A wrong command line ends the program with status 2, before anything is
// opened. A failure of the display itself (none to open, waiting on it
// failing) or of the fonts (none to show a text) ends it with one line and
// status 1; a screen that cannot be loaded is the screen manager's to report,
// in a message box.
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const vanishio::Expected<vanishio::CommandLine> command = vanishio::ParseCommandLine(arguments);
    if (!command) {
        std::fprintf(stderr, "%s: %s\n%s", vanishio::kCommandName, command.error().message.c_str(),
                     vanishio::Usage().c_str());
        return 2;
    }
    switch (command->request) {
    case vanishio::CommandLine::Request::ShowUsage: return Print(vanishio::Usage()) ? 0 : 1;
    case vanishio::CommandLine::Request::ShowVersion: return Print(vanishio::VersionLine()) ? 0 : 1;
    case vanishio::CommandLine::Request::RunTrick: break;
    }
    int status = 0;
    try {
        // The splash is decoded while the display is opened, not after.
        vanishio::PicturesDecodedAhead startPictures = vanishio::screens::Trick::DecodeStartPicturesAhead();
        vanishio::X11Desktop desktop(command->display ? command->display->c_str() : nullptr);
        vanishio::CanberraSound sound;
        vanishio::screens::Trick trick(desktop, sound, std::move(startPictures));
        status = trick.Run();
    } catch (const vanishio::PlatformError& e) {
        std::fprintf(stderr, "%s: %s\n", vanishio::kCommandName, e.what());
        return 1;
    }
    // Everything of the run is gone by now: its windows, the display, the
    // sound thread. What the libraries would still do on the way out (the
    // finalisers of the two dozen that sound and fonts bring in) is only
    // freeing what the process's end frees anyway, and it would first read
    // in a last page of code of each.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check would have run among those handlers: where the
    // sanitizers are built in, it still runs, as at an ordinary end.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
