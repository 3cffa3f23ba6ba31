#pragma once
// The desktop's density and colour scheme, read from the X resources (the
// RESOURCE_MANAGER property of the root window, as xrdb sets it):
//
//   Xft.dpi: 120                    the density, 48 to 480; not given where
//                                   unset or outside that range (the
//                                   desktop then asks XSettings.h, else
//                                   takes 96)
//   Vanishio.systemColour9: #FFFFFF system colour 9 (title-bar text); any
//                                   index 0-24, value #RRGGBB; entries not
//                                   given keep the standard scheme
//
// Parsing needs no display, so it is tested on its own.

#include <optional>
#include <string_view>

#include "platform/Density.h"
#include "platform/SystemColours.h"

namespace vanishio::x11 {

// The density, rounded, where it is one a real screen has.
std::optional<int> PlausibleDpi(double dpi);

struct DesktopResources {
    std::optional<int> dpi;
    SystemColours colours = SystemColours::Standard();
    bool operator==(const DesktopResources&) const = default;
};

DesktopResources ParseDesktopResources(std::string_view resourceManager);

}  // namespace vanishio::x11
