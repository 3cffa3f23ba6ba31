#pragma once
// The desktop's density and colour scheme, read from the X resources (the
// RESOURCE_MANAGER property of the root window, as xrdb sets it):
//
//   Xft.dpi: 120                    the density, 48 to 480; 96 where unset
//                                   or outside that range
//   Vanishio.systemColour9: #FFFFFF system colour 9 (title-bar text); any
//                                   index 0-24, value #RRGGBB; entries not
//                                   given keep the standard scheme
//
// Parsing needs no display, so it is tested on its own.

#include <string_view>

#include "platform/SystemColours.h"

namespace vanishio::x11 {

struct DesktopResources {
    int dpi = 96;
    SystemColours colours = SystemColours::Standard();
    bool operator==(const DesktopResources&) const = default;
};

DesktopResources ParseDesktopResources(std::string_view resourceManager);

}  // namespace vanishio::x11
