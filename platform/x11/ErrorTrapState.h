#pragma once
// What the error trap records (ErrorTrap.h): whether it is armed, from which
// request on, and the first protocol error since.

#include <optional>
#include <string>

namespace vanishio::x11 {

struct ErrorTrapState {
    bool armed = false;
    unsigned long firstSerial = 0;
    std::optional<std::string> error;
};

}  // namespace vanishio::x11
