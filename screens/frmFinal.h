/*
 * Holds three labels and a single 9-second Timer, which sets how long the screen stays. The
 * alarming text is only a caption: the table is constant data and carries out nothing it says.
 */
#pragma once
// The closing joke; no title bar, only the thin frame.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmFinalControls[] = {
    {.kind = Timer, .name = "Timer1", .Interval = 9000},
    {.kind = Label, .name = "Label1", .Caption = "This window will self destruct in five seconds...",
     .Left = 0, .Top = 1680, .Width = 4695, .Height = 255, .Alignment = Align::Center},
    {.kind = Label, .name = "Label3",
     .Caption = "Please wait while our Trojan infects all your files, disconnects your harddrive and "
                "forwards all your personal and private information to our \"Tell All\" web site.",
     .Left = 0, .Top = 480, .Width = 4575, .Height = 1095, .BackColor = kTitleBarTextColour,
     .BorderStyle = Border::FixedSingle, .Alignment = Align::Center, .Font = Font(975, 700)},
    {.kind = Label, .name = "Label2", .Caption = "Thanks for playing!",
     .Left = 0, .Top = 0, .Width = 4695, .Height = 375, .Alignment = Align::Center, .Font = Font(1200, 700)},
};

// Caption is left unset, as in frmCard5, so the two windows have the same title and only their
// sizes tell them apart. Giving both the same size in pixels would fail WindowsAreDistinct and
// stop the build.
inline constexpr ScreenDef frmFinal{
    .name = "frmFinal",
    .BorderStyle = Border::FixedSingle,
    .ControlBox = false, .MaxButton = false, .MinButton = false,
    .Icon = &iconFlag,
    .ClientWidth = 4620, .ClientHeight = 2010,
    .controls = frmFinalControls,
};
// clang-format on

}  // namespace vanishio::screens
