#pragma once
// The colour a screen's table names (ColourRef, ScreenModel.h), to draw with.

#include <cstdint>

#include "platform/SystemColours.h"
#include "runtime/ScreenModel.h"

namespace vanishio {

// 0xRRGGBB to draw with, under the desktop's current scheme.
constexpr std::uint32_t ResolveColour(ColourRef colour, const SystemColours& scheme) {
    if (colour & kSystemColourBit) {
        const unsigned index = colour & 0xFFu;
        return index < scheme.rgb.size() ? scheme.rgb[index] : 0x000000u;
    }
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

}  // namespace vanishio
