// The binding table: which handler answers which (screen, source, event).

#include "screens/Bindings.h"

#include "screens/Handlers.h"
#include "screens/ScreenTable.h"

namespace vanishio::screens {

namespace {

// clang-format off
constexpr EventBinding<Trick> kBindings[] = {
    //  screen        source        event               handler
    {"frmFlash",   "Timer1",     ScreenEvent::Timer, frmFlash_Timer1_Timer},
    {"frmWelcome", "cmdNext",    ScreenEvent::Click, frmWelcome_cmdNext_Click},
    {"frmBegin",   "cmdShuffle", ScreenEvent::Click, frmBegin_cmdShuffle_Click},
    {"frmShuffle", "Timer1",     ScreenEvent::Timer, frmShuffle_Timer1_Timer},
    {"frmShuffle", "Timer2",     ScreenEvent::Timer, frmShuffle_Timer2_Timer},
    {"frmCard6",   "Label1",     ScreenEvent::Click, frmCard6_Label1_Click},
    {"frmCard6",   "Timer1",     ScreenEvent::Timer, frmCard6_Timer1_Timer},
    {"frmDelete1", "Timer1",     ScreenEvent::Timer, frmDelete1_Timer1_Timer},
    {"frmDelete1", "Timer2",     ScreenEvent::Timer, frmDelete1_Timer2_Timer},
    {"frmCard5",   kTheScreen,   ScreenEvent::Load,  frmCard5_Load},
    {"frmCard5",   "Timer1",     ScreenEvent::Timer, frmCard5_Timer1_Timer},
    {"frmFinal",   "Timer1",     ScreenEvent::Timer, frmFinal_Timer1_Timer},
    {"frmDuh",     kTheScreen,   ScreenEvent::Load,  frmDuh_Load},
    {"frmDuh",     "Timer1",     ScreenEvent::Timer, frmDuh_Timer1_Timer},
    {"frmA20",     "Command1",   ScreenEvent::Click, frmA20_Command1_Click},
};
// clang-format on

static_assert(std::size(kBindings) == 15);
// Rows refer to screens and controls by plain strings, which the compiler would accept even when
// misspelt. Checking them against kScreenTable here stops the build instead, so renaming a control
// such as cmdNext in its screen's table means changing its row too.
static_assert(BindingsAreSound(kBindings, kScreenTable), "a binding names no real screen, control or event");

}  // namespace

// The span views a constexpr array of static storage, so it stays valid for the whole run and the
// caller owns nothing. The rows hold no state of their own: each handler gets the Trick it acts on
// as an argument.
std::span<const EventBinding<Trick>> Bindings() { return kBindings; }

}  // namespace vanishio::screens
