#pragma once
// Which screen follows which, as the handlers (Handlers.cpp) show them: the
// screen manager makes the next one ready while the user looks at the one
// before it, so that a click or a tick moving on waits for no drawing and
// no window of the program's own. Where a screen can go two ways, the way
// it goes without the user (frmCard6's timer) is the one made ready. The
// splash is left out: its 2.5 s are for setting up what every later
// screen needs, and the first screen after it is made at its tick.

#include "runtime/ScreenManager.h"
#include "screens/ScreenTable.h"

namespace vanishio::screens {

// clang-format off
inline constexpr FollowingScreen kFollowingScreens[] = {
    {"frmWelcome", "frmBegin"},
    {"frmBegin",   "frmShuffle"},
    {"frmShuffle", "frmCard6"},
    {"frmCard6",   "frmDelete1"},
    {"frmDelete1", "frmCard5"},
    {"frmCard5",   "frmFinal"},
    {"frmFinal",   "frmA20"},
    {"frmDuh",     "frmCard6"},
};
// clang-format on

static_assert(
    [] {
        for (const FollowingScreen& f : kFollowingScreens)
            if (!ScreenNamed(f.screen) || !ScreenNamed(f.next) || f.screen == f.next) return false;
        return true;
    }(),
    "a following screen names no screen of the table");

}  // namespace vanishio::screens
