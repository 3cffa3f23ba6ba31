#pragma once
// The six cards for five seconds, under an invisible click area: a click on
// the cards is the user "telling" which one they picked.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmCard6Controls[] = {
    {.kind = Timer, .name = "Timer1", .Interval = 5000},
    {.kind = Label, .name = "Label1", .Caption = " ",
     .Left = 600, .Top = 120, .Width = 8055, .Height = 2055, .BackStyle = Back::Transparent},
    //                                 slot  Left        Top         Width         Height
    {.kind = Image, .name = "Image6", /* 6 */ .Left = 7320, .Top = 120, .Width = 1350, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardQueenHearts},
    {.kind = Image, .name = "Image5", /* 3 */ .Left = 3000, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardQueenClubs},
    {.kind = Image, .name = "Image4", /* 5 */ .Left = 5880, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardKingSpades},
    {.kind = Image, .name = "Image3", /* 2 */ .Left = 1560, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardKingDiamonds},
    {.kind = Image, .name = "Image2", /* 4 */ .Left = 4440, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardJackHearts},
    {.kind = Image, .name = "Image1", /* 1 */ .Left = 120, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardJackClubs},
};

inline constexpr ScreenDef frmCard6{
    .name = "frmCard6",
    .Caption = "     Select one of the cards",
    .BorderStyle = Border::None,
    .Icon = nullptr,
    .ClientWidth = 8760, .ClientHeight = 2190,
    .controls = frmCard6Controls,
};
// clang-format on

}  // namespace vanishio::screens
