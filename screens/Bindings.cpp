// The fifteen handlers and the table that binds them. Each one moves the
// trick on by one step: it starts its cue, if any, shows the next screen and
// then unloads its own, so the next screen is up before the old one goes.
// Only frmDuh's timer unloads first and then brings the cards back.

#include "screens/Bindings.h"

#include "screens/ScreenTable.h"

namespace vanishio::screens {

namespace {

using enum SoundCue;

void frmFlash_Timer1_Timer(Trick& t) { t.Show(frmWelcome); t.Unload(frmFlash); }
void frmWelcome_cmdNext_Click(Trick& t) { t.PlaySoundCue(CHIMES); t.Show(frmBegin); t.Unload(frmWelcome); }
void frmBegin_cmdShuffle_Click(Trick& t) { t.PlaySoundCue(CHIMES); t.Show(frmShuffle); t.Unload(frmBegin); }
void frmShuffle_Timer1_Timer(Trick& t) { t.Show(frmCard6); t.Unload(frmShuffle); }
void frmShuffle_Timer2_Timer(Trick& t) { t.PlaySoundCue(RECYCLE); }
void frmCard6_Label1_Click(Trick& t) { t.Show(frmDuh); t.Unload(frmCard6); }
void frmCard6_Timer1_Timer(Trick& t) { t.Show(frmDelete1); t.Unload(frmCard6); }
void frmDelete1_Timer1_Timer(Trick& t) { t.Show(frmCard5); t.Unload(frmDelete1); }
void frmDelete1_Timer2_Timer(Trick& t) { t.PlaySoundCue(RECYCLE); }
void frmCard5_Load(Trick& t) { t.PlaySoundCue(NOTIFY); }
void frmCard5_Timer1_Timer(Trick& t) { t.Show(frmFinal); t.Unload(frmCard5); }
void frmFinal_Timer1_Timer(Trick& t) { t.Show(frmA20); t.Unload(frmFinal); }
void frmDuh_Load(Trick& t) { t.PlaySoundCue(CHORD); }
void frmDuh_Timer1_Timer(Trick& t) { t.Unload(frmDuh); t.Show(frmCard6); }
void frmA20_Command1_Click(Trick& t) { t.End(); }

constexpr EventBinding<Trick> kBindings[] = {
    //  screen        source        event          handler
    {"frmFlash",   "Timer1",     Event::Timer, frmFlash_Timer1_Timer},
    {"frmWelcome", "cmdNext",    Event::Click, frmWelcome_cmdNext_Click},
    {"frmBegin",   "cmdShuffle", Event::Click, frmBegin_cmdShuffle_Click},
    {"frmShuffle", "Timer1",     Event::Timer, frmShuffle_Timer1_Timer},
    {"frmShuffle", "Timer2",     Event::Timer, frmShuffle_Timer2_Timer},
    {"frmCard6",   "Label1",     Event::Click, frmCard6_Label1_Click},
    {"frmCard6",   "Timer1",     Event::Timer, frmCard6_Timer1_Timer},
    {"frmDelete1", "Timer1",     Event::Timer, frmDelete1_Timer1_Timer},
    {"frmDelete1", "Timer2",     Event::Timer, frmDelete1_Timer2_Timer},
    {"frmCard5",   kTheScreen,   Event::Load,  frmCard5_Load},
    {"frmCard5",   "Timer1",     Event::Timer, frmCard5_Timer1_Timer},
    {"frmFinal",   "Timer1",     Event::Timer, frmFinal_Timer1_Timer},
    {"frmDuh",     kTheScreen,   Event::Load,  frmDuh_Load},
    {"frmDuh",     "Timer1",     Event::Timer, frmDuh_Timer1_Timer},
    {"frmA20",     "Command1",   Event::Click, frmA20_Command1_Click},
};

static_assert(std::size(kBindings) == 15);
static_assert(BindingsAreSound(kBindings, kScreenTable), "a binding names no real screen, control or event");

}  // namespace

std::span<const EventBinding<Trick>> Bindings() { return kBindings; }

Trick::Trick(Desktop& desktop, SoundPlayer& sound)
    : module1_(sound), manager_(desktop, kScreenTable, DispatchFrom(Bindings(), *this)) {}

int Trick::Run() {
    return manager_.Run(kStartScreen.name, [this] { module1_.PrepareSoundCues(); });
}

void Trick::Start() { manager_.Start(kStartScreen.name); }

}  // namespace vanishio::screens
