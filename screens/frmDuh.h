/*
 * Lays out three stacked labels and one Timer, with no button to press. The screen is a detour
 * from the six cards, and its timer leads back to them.
 */
#pragma once
// The rebuke for clicking a card; after 7 seconds the cards come back.
#include "screens/Common.h"

namespace vanishio::screens {

// clang-format off
inline constexpr ControlDef frmDuhControls[] = {
    {.kind = Timer, .name = "Timer1", .Interval = 7000},
    {.kind = Label, .name = "Label3", .Caption = "This window will self-terminate in 5 seconds.",
     .Left = 0, .Top = 1440, .Width = 4695, .Height = 375,
     .BorderStyle = Border::FixedSingle, .Alignment = Align::Center},
    {.kind = Label, .name = "Label2", .Caption = "Try it again.  This time, just concentrate...  don't click!",
     .Left = 120, .Top = 720, .Width = 4455, .Height = 615, .BackColor = kTitleBarTextColour,
     .BorderStyle = Border::FixedSingle, .Alignment = Align::Center, .Font = Font(975, 700)},
    {.kind = Label, .name = "Label1", .Caption = "Duh!   You just told me what card you picked by clicking on it!!!!!",
     .Left = 120, .Top = 0, .Width = 4215, .Height = 735, .BackStyle = Back::Transparent,
     .Alignment = Align::Center, .Font = Font(1200, 700)},
};

// ControlsAreSound tests sizes and the 15-unit grid, not whether a control fits its window. Label3
// ends at 1440 + 375 = 1815 against a client height of 1695, so its last 8 pixels fall outside.
// Label1 is transparent and shows this BackColor, the same colour that Label2 fills itself with.
inline constexpr ScreenDef frmDuh{
    .name = "frmDuh",
    .Caption = "       Hello!....anybody home??????",
    .BackColor = kTitleBarTextColour,
    .BorderStyle = Border::FixedSingle,
    .ControlBox = false, .MaxButton = false, .MinButton = false,
    .Icon = &iconWarning,
    .ClientWidth = 4680, .ClientHeight = 1695,
    .controls = frmDuhControls,
};
// clang-format on

}  // namespace vanishio::screens
