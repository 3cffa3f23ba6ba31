/*
 * Pairs a short timer for the cues with a longer one that ends the screen, under two lines of
 * text. The number of cues follows from the ratio of the two intervals and is not stored in the
 * table.
 */
#pragma once
// "Deleting": three RECYCLE cues, then the five cards at 5 seconds.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmDelete1Controls[] = {
    {.kind = Timer, .name = "Timer2", .Interval = 1500},
    {.kind = Timer, .name = "Timer1", .Interval = 5000},
    {.kind = Label, .name = "Label2", .Caption = "CONCENTRATE!",
     .Left = 1440, .Top = 480, .Width = 2445, .Height = 360, .AutoSize = true, .Font = Font(1350, 700)},
    {.kind = Label, .name = "Label1", .Caption = "Reshuffling the stack and removing your card.....",
     .Left = 120, .Top = 120, .Width = 5295, .Height = 375, .BackColor = kTitleBarTextColour,
     .BorderStyle = Border::FixedSingle, .Alignment = Align::Center, .Font = Font(975, 700)},
};

// With both timers started together, Timer2 falls due at 1500, 3000 and 4500 ms, and Timer1 at
// 5000, before a fourth cue at 6000. A Timer1 interval under 4500 would lose the third cue.
inline constexpr ScreenDef frmDelete1{
    .name = "frmDelete1",
    .Caption = "Deleting selected card...",
    .BorderStyle = Border::FixedSingle,
    .ControlBox = false, .MaxButton = false, .MinButton = false,
    .Icon = &iconWarning,
    .ClientWidth = 5565, .ClientHeight = 900,
    .controls = frmDelete1Controls,
};
// clang-format on

}  // namespace vanishio::screens
