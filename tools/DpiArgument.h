#pragma once
// The --dpi N of the tools that draw the screens off-screen: a whole number
// within the densities a desktop's own is taken within.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Desktop.h"

namespace vanishio {

inline std::optional<int> ParseDpi(std::string_view text) {
    int dpi = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), dpi);
    if (error != std::errc{} || end != text.data() + text.size() || dpi < kLeastDpi || dpi > kMostDpi)
        return std::nullopt;
    return dpi;
}

// What a tool says of a --dpi it cannot take.
inline std::string DpiArgumentRange() {
    return "--dpi takes a whole number from " + std::to_string(kLeastDpi) + " to " + std::to_string(kMostDpi);
}

}  // namespace vanishio
