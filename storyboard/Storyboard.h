#pragma once
// One whole run of the trick, played on the off-screen desktop with its
// virtual clock: the program's own screen tables and handlers, a user who
// presses each button a moment after its screen comes up, and (with `duh`)
// clicks the six cards once. What comes out is every screen as its window
// showed it, and the timeline of screens and sound cues, times counted from
// the start of the run.

#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "runtime/ScreenModel.h"

namespace vanishio::storyboard {

struct Options {
    bool duh = false;        // click the cards once, to show the frmDuh loop
    int dpi = kStandardDpi;  // the desktop's density
};

// One screen as it came up.
struct Shot {
    Milliseconds at{};
    std::string screen;
    WindowSpec request;  // the window it asked for
    Bitmap image;        // the client area, as the window showed it
};

struct Beat {
    enum class Kind { Screen, Cue, Message, End };
    Milliseconds at{};
    Kind kind{};
    std::string what;  // the screen's or the cue's name, or the message's text
};

struct Story {
    std::vector<Shot> shots;
    std::vector<Beat> beats;  // in time order
    int exitStatus = 0;
};

Story PlayThrough(const Options& options);

// One line per beat: "<ms> show <screen>", "<ms> sound <cue>",
// "<ms> message <text>", "<ms> end".
std::string TimelineText(const Story& run);

}  // namespace vanishio::storyboard
