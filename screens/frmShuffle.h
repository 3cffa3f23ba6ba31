/*
 * Runs two timers side by side, one for the cues and one for leaving the screen, while two labels
 * tell the user what comes next. Nothing here can be pressed.
 */
#pragma once
// "Shuffling": two RECYCLE cues, then the six cards at 4 seconds.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmShuffleControls[] = {
    {.kind = Timer, .name = "Timer2", .Interval = 1500},
    {.kind = Timer, .name = "Timer1", .Interval = 4000},
    {.kind = Label, .name = "Label2", .Caption = "Shuffling cards.  Please wait.......",
     .Left = 120, .Top = 0, .Width = 5055, .Height = 375, .BackColor = kTitleBarTextColour,
     .BorderStyle = Border::FixedSingle, .Alignment = Align::Center, .Font = Font(1200, 700)},
    {.kind = Label, .name = "Label1", .Caption = "Remember, you have three seconds to choose.",
     .Left = 720, .Top = 480, .Width = 4095, .Height = 255, .Font = Font(825, 700)},
};

// With both timers started together, Timer2 falls due at 1500 and 3000 ms, and Timer1 at 4000,
// ahead of a third cue at 4500. Lengthening Timer1 past 4500 would let that extra cue play.
inline constexpr ScreenDef frmShuffle{
    .name = "frmShuffle",
    .Caption = "Shuffling Deck and picking six random cards...",
    .BorderStyle = Border::FixedSingle,
    .ControlBox = false, .MaxButton = false, .MinButton = false,
    .Icon = &iconLogo,
    .ClientWidth = 5310, .ClientHeight = 795,
    .controls = frmShuffleControls,
};
// clang-format on

}  // namespace vanishio::screens
