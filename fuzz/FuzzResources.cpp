// libFuzzer entry for the X resources, which any client on the display may
// set: any text gives a density within the range or none, and colours, never
// a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/x11/DesktopResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto resources =
        vanishio::x11::ParseDesktopResources(std::string_view(reinterpret_cast<const char*>(data), size));
    if (resources.dpi && (*resources.dpi < 48 || *resources.dpi > 480)) std::abort();
    return 0;
}
