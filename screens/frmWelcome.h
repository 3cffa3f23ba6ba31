/*
 * Lays out a long text in a bordered box with one button below it. There is no Timer, so the
 * reading time is the user's own; ControlsAreSound allows a screen one button at most.
 */
#pragma once
// The directions, and the Next button.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmWelcomeControls[] = {
    {.kind = CommandButton, .name = "cmdNext", .Caption = "Next",
     .Left = 1920, .Top = 2280, .Width = 1215, .Height = 495, .Font = Font(1200, 400)},
    {.kind = Label, .name = "Label2",
     .Caption = "The purpose of this exercise is to see if this computer can read your thoughts.  "
                "When you begin, six cards will appear.  You will have three seconds to select one of the "
                "cards and concentrate on it while the computer tries to determine which card you have "
                "selected.  When you are ready to continue, click on the button below.",
     .Left = 240, .Top = 120, .Width = 4695, .Height = 2055, .BackColor = kTitleBarTextColour,
     .BorderStyle = Border::FixedSingle, .Alignment = Align::Center, .Font = Font(975, 700)},
};

// Being inline, frmWelcome is one object for the whole program, so its address in kScreenTable is
// the same in every source. The label keeps 240 units on both sides: 240 + 4695 = 4935, and 5175 -
// 4935 = 240.
inline constexpr ScreenDef frmWelcome{
    .name = "frmWelcome",
    .Caption = "                         Directions",
    .BorderStyle = Border::FixedSingle,
    .ControlBox = true, .MaxButton = false, .MinButton = false,
    .Icon = &iconBlocks,
    .ClientWidth = 5175, .ClientHeight = 2850,
    .controls = frmWelcomeControls,
};
// clang-format on

}  // namespace vanishio::screens
