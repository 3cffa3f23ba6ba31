#pragma once
// The ten screens, looked up by name. The checks below run at compile time:
// a mistake in a table is a build error, not a surprise at run time.

#include <array>
#include <string_view>

#include "runtime/ScreenGeometry.h"

#include "screens/frmA20.h"
#include "screens/frmBegin.h"
#include "screens/frmCard5.h"
#include "screens/frmCard6.h"
#include "screens/frmDelete1.h"
#include "screens/frmDuh.h"
#include "screens/frmFinal.h"
#include "screens/frmFlash.h"
#include "screens/frmShuffle.h"
#include "screens/frmWelcome.h"

namespace vanishio::screens {

inline constexpr std::array<const ScreenDef*, 10> kScreenTable{
    &frmFlash, &frmWelcome, &frmBegin, &frmShuffle, &frmCard6, &frmDelete1, &frmCard5, &frmFinal, &frmDuh, &frmA20,
};

inline constexpr const ScreenDef& kStartScreen = frmFlash;

// The screen of that name; none for a name of no screen.
constexpr const ScreenDef* ScreenNamed(std::string_view name) {
    for (const ScreenDef* s : kScreenTable)
        if (s->name == name) return s;
    return nullptr;
}

// The screen whose window, at the standard density, has this title and
// size, as one looking at the desktop tells the screens apart; none for a
// window of no screen.
constexpr const ScreenDef* ScreenOfWindow(std::string_view title, Size size, int dpi = kStandardDpi) {
    for (const ScreenDef* s : kScreenTable)
        if (s->Caption == title && WindowPixels(*s, dpi) == size) return s;
    return nullptr;
}

namespace table_checks {

constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < kScreenTable.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (kScreenTable[i]->name == kScreenTable[j]->name) return false;
    return true;
}

constexpr bool ControlsAreSound(const ScreenDef& s) {
    int buttons = 0;
    if (s.ClientWidth <= 0 || s.ClientHeight <= 0) return false;
    for (std::size_t i = 0; i < s.controls.size(); ++i) {
        const ControlDef& c = s.controls[i];
        for (std::size_t j = 0; j < i; ++j)
            if (s.controls[j].name == c.name) return false;
        if (c.kind == Timer && c.Interval <= 0) return false;
        if (c.kind == CommandButton) ++buttons;
        if (c.kind == Image && !c.Picture) return false;
        if (c.kind != Timer && (c.Width <= 0 || c.Height <= 0)) return false;
        // Every edge falls on a whole pixel at the standard density.
        if (c.Left % 15 || c.Top % 15 || c.Width % 15 || c.Height % 15) return false;
    }
    return buttons <= 1 && s.ClientWidth % 15 == 0 && s.ClientHeight % 15 == 0;
}

constexpr bool AllScreensAreSound() {
    for (const ScreenDef* s : kScreenTable)
        if (!ControlsAreSound(*s)) return false;
    return true;
}

constexpr bool WindowsAreDistinct() {
    for (std::size_t i = 0; i < kScreenTable.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (kScreenTable[i]->Caption == kScreenTable[j]->Caption &&
                WindowPixels(*kScreenTable[i]) == WindowPixels(*kScreenTable[j]))
                return false;
    return true;
}

static_assert(NamesAreUnique(), "two screens share a name");
static_assert(WindowsAreDistinct(), "two screens' windows share a title and a size");
static_assert(AllScreensAreSound(), "a screen table breaks a rule of the model");

}  // namespace table_checks
}  // namespace vanishio::screens
