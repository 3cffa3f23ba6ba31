/*
 * Describes a window of one label above one button. It has no Timer, so the text stays up for as
 * long as the user takes to read it.
 */
#pragma once
// The instructions, and the Draw Six button.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmBeginControls[] = {
    {.kind = CommandButton, .name = "cmdShuffle", .Caption = "Draw Six",
     .Left = 2040, .Top = 1560, .Width = 1215, .Height = 495, .Font = Font(975, 400)},
    {.kind = Label, .name = "Label1",
     .Caption = "After you choose your card, the cards will be shuffled and the card you selected will be "
                "removed from the deck.  The remaining five cards will be displayed.  When you are ready to "
                "begin, click on \"Draw Six.\"",
     .Left = 120, .Top = 120, .Width = 5055, .Height = 1335, .BackColor = kTitleBarTextColour,
     .BorderStyle = Border::FixedSingle, .Alignment = Align::Center, .Font = Font(975, 700)},
};

// The leading spaces belong to the title: ScreenOfWindow compares the whole string, so a trimmed
// title finds no screen. The button is centred, (5295 - 1215) / 2 = 2040, and a new client width
// needs a new Left.
inline constexpr ScreenDef frmBegin{
    .name = "frmBegin",
    .Caption = "                                     Draw Six",
    .BorderStyle = Border::FixedSingle,
    .ControlBox = false, .MaxButton = false, .MinButton = false,
    .Icon = &iconKey,
    .ClientWidth = 5295, .ClientHeight = 2145,
    .controls = frmBeginControls,
};
// clang-format on

}  // namespace vanishio::screens
