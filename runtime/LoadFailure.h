#pragma once
// A failure to load or show a screen, as the message box that ends the
// program words it (the screen manager runs that box itself until the user
// dismisses it).

#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace vanishio {

// The failure of `screen` at one `step` of its way up ("created", "loaded",
// "shown"), and why.
inline Error ScreenFailed(std::string_view screen, std::string_view step, std::string_view why) {
    return Error{"The screen " + std::string(screen) + " could not be " + std::string(step) + ": " + std::string(why)};
}

}  // namespace vanishio
