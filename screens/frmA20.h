/*
 * Lays out a small fixed window as compile-time data. None of its controls is a Timer, so the
 * screen sets no time limit of its own and waits for the user.
 */
#pragma once
// The farewell: the logo, the invitation, and OK, which ends the program.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmA20Controls[] = {
    {.kind = CommandButton, .name = "Command1", .Caption = "OK", .Left = 4680, .Top = 720, .Width = 1095, .Height = 375},
    {.kind = Label, .name = "Label2", .Caption = "All downloads from this site are free.",
     .Left = 120, .Top = 720, .Width = 5655, .Height = 375, .BackColor = kTitleBarTextColour, .Font = Font(1200, 700)},
    {.kind = Label, .name = "Label1",
     .Caption = "Come visit me and get some more programs. https://www.example.org/vanishio/",
     .Left = 720, .Top = 120, .Width = 5055, .Height = 495, .BackColor = kTitleBarTextColour, .Font = Font(975, 700)},
    {.kind = Image, .name = "Image1", .Left = 120, .Top = 120, .Width = 480, .Height = 480, .Picture = &iconLogo},
};

// Sizes are in units of 15 to the pixel, so the client area is 5925 / 15 = 395 by 1155 / 15 = 77
// pixels. Label2 and Command1 share a right edge at 5775 (120 + 5655 and 4680 + 1095); move one
// and the other has to follow.
inline constexpr ScreenDef frmA20{
    .name = "frmA20",
    .Caption = "Come visit my site",
    .BackColor = kTitleBarTextColour,
    .BorderStyle = Border::FixedSingle,
    .ControlBox = true, .MaxButton = false, .MinButton = false,
    .Icon = &iconCard,
    .ClientWidth = 5925, .ClientHeight = 1155,
    .controls = frmA20Controls,
};
// clang-format on

}  // namespace vanishio::screens
