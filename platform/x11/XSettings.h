#pragma once
// The settings a desktop's settings manager publishes for every toolkit on
// the display. The owner of the selection _XSETTINGS_S<screen> keeps them in
// its window's _XSETTINGS_SETTINGS property, laid out so (every number in
// the byte order the first byte names; names and strings padded to 4 bytes):
//
//   CARD8 byte order (0 least significant byte first, 1 most), 3 unused,
//   CARD32 serial, CARD32 number of settings, then each setting:
//     CARD8 type (0 integer, 1 string, 2 colour), 1 unused,
//     CARD16 length of the name, the name, CARD32 serial of its last change,
//     the value: INT32; or CARD32 length and the string; or CARD16 red,
//     green, blue and alpha.
//
// The program reads one of them, Xft/DPI: the density in 1024ths of a dot
// per inch. Decoding needs no display, so it is tested on its own.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "platform/Expected.h"

namespace vanishio::x11 {

struct XSettings {
    std::map<std::string, std::int32_t, std::less<>> integers;  // strings and colours are skipped
};

// The whole property, or an error for one that is cut short or malformed.
[[nodiscard]] Expected<XSettings> DecodeXSettings(std::span<const std::uint8_t> data);

// Xft/DPI in dots per inch, where it is given and a density a real screen has.
std::optional<int> DpiFromXSettings(const XSettings& settings);

}  // namespace vanishio::x11
