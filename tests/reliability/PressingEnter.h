#pragma once
// The whole trick on the off-screen desktop, driven by a user who presses
// Enter on each screen that waits for a key and leaves the cards alone.

#include <chrono>

#include "platform/offscreen/OffscreenDesktop.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"

namespace vanishio::testing {

// Starts the trick and presses Enter on Next, Draw Six and OK as each comes
// up; false where the program ended before one of them did. What the last
// press sets going is left for the caller to run.
inline bool RunPressingEnter(screens::Trick& trick, OffscreenDesktop& desktop) {
    ScreenManager& manager = trick.Manager();
    trick.Start();
    for (const ScreenDef* waiting : {&screens::frmWelcome, &screens::frmBegin, &screens::frmA20}) {
        while (!manager.IsLoaded(waiting->name)) {
            if (manager.Ended()) return false;
            desktop.SetHorizon(desktop.Now() + std::chrono::seconds(1));
            manager.RunUntilIdle();
        }
        desktop.PressKey(*manager.WindowOf(waiting->name), Key::Enter);
    }
    return true;
}

}  // namespace vanishio::testing
