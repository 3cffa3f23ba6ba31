#pragma once
// Five cards and the "(Poof!)" gap. None of the five was among the six, so
// whichever card the user picked is missing.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmCard5Controls[] = {
    {.kind = Timer, .name = "Timer1", .Interval = 5000},
    // 37 spaces, then the word: the spaces fill the box's first lines.
    {.kind = Label, .name = "Label1", .Caption = "                                     (Poof!)",
     .Left = 4440, .Top = 120, .Width = 1335, .Height = 1935, .BackColor = kTitleBarTextColour,
     .BorderStyle = Border::FixedSingle, .Font = Font(1200, 700)},
    //                                 slot  Left        Top         Width         Height
    {.kind = Image, .name = "Image5", /* 3 */ .Left = 3000, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardQueenSpades},
    {.kind = Image, .name = "Image4", /* 5 */ .Left = 5880, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardQueenDiamonds},
    {.kind = Image, .name = "Image3", /* 1 */ .Left = 120, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardKingClubs},
    {.kind = Image, .name = "Image2", /* 6 */ .Left = 7320, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardJackSpades},
    {.kind = Image, .name = "Image1", /* 2 */ .Left = 1560, .Top = 120, .Width = 1365, .Height = 1950,
     .BorderStyle = Border::FixedSingle, .Picture = &cardJackDiamonds},
};

inline constexpr ScreenDef frmCard5{
    .name = "frmCard5",
    .BorderStyle = Border::None,
    .Icon = &iconQuestion,
    .ClientWidth = 8805, .ClientHeight = 2160,
    .controls = frmCard5Controls,
};
// clang-format on

}  // namespace vanishio::screens
