#pragma once
// The desktop's table of system colours, indexed as the classic desktop
// indexes them (9 title-bar text, 15 button face, 18 button text, ...).

#include <array>
#include <cstdint>

namespace vanishio {

enum SystemColourIndex : int {
    kScrollBar = 0,
    kDesktopBackground = 1,
    kActiveCaption = 2,
    kInactiveCaption = 3,
    kMenu = 4,
    kWindow = 5,
    kWindowFrame = 6,
    kMenuText = 7,
    kWindowText = 8,
    kCaptionText = 9,
    kActiveBorder = 10,
    kInactiveBorder = 11,
    kAppWorkspace = 12,
    kHighlight = 13,
    kHighlightText = 14,
    kButtonFace = 15,
    kButtonShadow = 16,
    kGrayText = 17,
    kButtonText = 18,
    kInactiveCaptionText = 19,
    kButtonHighlight = 20,
    k3DDarkShadow = 21,
    k3DLight = 22,
    kInfoText = 23,
    kInfoBackground = 24,
    kSystemColourCount = 25,
};

struct SystemColours {
    std::array<std::uint32_t, kSystemColourCount> rgb{};  // 0xRRGGBB

    // The standard scheme, used where the desktop gives none.
    static constexpr SystemColours Standard() {
        return {{
            0xC0C0C0, 0x008080, 0x000080, 0x808080, 0xC0C0C0,  //  0-4
            0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,  //  5-9
            0xC0C0C0, 0xC0C0C0, 0x808080, 0x000080, 0xFFFFFF,  // 10-14
            0xC0C0C0, 0x808080, 0x808080, 0x000000, 0xC0C0C0,  // 15-19
            0xFFFFFF, 0x000000, 0xDFDFDF, 0x000000, 0xFFFFE1,  // 20-24
        }};
    }
    bool operator==(const SystemColours&) const = default;
};

}  // namespace vanishio
