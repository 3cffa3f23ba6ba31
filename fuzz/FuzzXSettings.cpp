// libFuzzer entry for the settings manager's property, which any client on
// the display may write: any bytes give the settings or an error, never a
// crash or a read outside the input, and a density only within the range.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/x11/XSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto settings = vanishio::x11::DecodeXSettings(std::span(data, size));
    if (!settings) {
        if (settings.error().message.empty()) std::abort();
        return 0;
    }
    if (const auto dpi = vanishio::x11::DpiFromXSettings(*settings); dpi && (*dpi < 48 || *dpi > 480)) std::abort();
    return 0;
}
