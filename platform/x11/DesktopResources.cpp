#include "platform/x11/DesktopResources.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Desktop.h"
#include "platform/ProgramName.h"
#include "platform/x11/ResourceDatabase.h"

namespace vanishio::x11 {

namespace {

std::optional<int> ParseDpi(const std::string& text) {
    char* end = nullptr;
    const double dpi = std::strtod(text.c_str(), &end);
    // Only text with no leading number is refused here; strtod stops at what follows, so "120 dpi"
    // reads as 120.
    if (end == text.c_str()) return std::nullopt;
    return PlausibleDpi(dpi);
}

std::optional<std::uint32_t> ParseColour(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    // All six digits must be consumed: "#12345G" stops at the G and is refused.
    if (ec != std::errc{} || ptr != text.data() + 7) return std::nullopt;
    return rgb;
}

}  // namespace

std::optional<int> PlausibleDpi(double dpi) {
    // NaN compares false with both limits and would slip past them, hence the isfinite test.
    if (!std::isfinite(dpi) || dpi < kLeastDpi || dpi > kMostDpi) return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

DesktopResources ParseDesktopResources(std::string_view resourceManager) {
    DesktopResources result;
    if (resourceManager.empty()) return result;
    const ResourceDatabase db(resourceManager);
    if (auto dpi = db.Lookup("Xft.dpi", "Xft.Dpi")) result.dpi = ParseDpi(*dpi);
    for (int i = 0; i < kSystemColourCount; ++i) {
        const std::string index = std::to_string(i);
        if (auto value = db.Lookup(kShownName + (".systemColour" + index), kShownName + (".SystemColour" + index)))
            if (auto rgb = ParseColour(*value)) result.colours.rgb[i] = *rgb;
    }
    return result;
}

}  // namespace vanishio::x11
