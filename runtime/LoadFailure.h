#pragma once
// A failure to load or show a screen; ends the program with a message box
// (a MessageScreen, run by the screen manager itself until the user
// dismisses it).

#include <stdexcept>
#include <string>
#include <string_view>

namespace vanishio {

struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The failure of `screen` at one `step` of its way up ("created", "loaded",
// "shown"), and why, as the message box words it.
inline LoadFailure ScreenFailed(std::string_view screen, std::string_view step, const std::string& why) {
    return LoadFailure("The screen " + std::string(screen) + " could not be " + std::string(step) + ": " + why);
}

}  // namespace vanishio
