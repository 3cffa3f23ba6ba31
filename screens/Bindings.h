#pragma once
// Which of the trick's handlers answers which (screen, source, event): the
// table the screen manager dispatches through.

#include <span>

#include "runtime/ScreenManager.h"
#include "screens/Trick.h"

namespace vanishio::screens {

// The binding table: fifteen rows, one per handled (screen, source, event).
std::span<const EventBinding<Trick>> Bindings();

}  // namespace vanishio::screens
