#pragma once
// The splash: the ace of spades, edge to edge, for 2.5 seconds.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmFlashControls[] = {
    {.kind = Timer, .name = "Timer1", .Interval = 2500},
    {.kind = Image, .name = "Image1", .Left = 0, .Top = 0, .Width = 3195, .Height = 4500, .Picture = &splashPicture},
};

inline constexpr ScreenDef frmFlash{
    .name = "frmFlash",
    .Caption = "     Vanishio v1.0",
    .BorderStyle = Border::None,
    .Icon = &iconCard,
    .ClientWidth = 3195, .ClientHeight = 4500,
    .controls = frmFlashControls,
};
// clang-format on

}  // namespace vanishio::screens
