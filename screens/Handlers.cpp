/*
 * Timers carry the trick from frmFlash to frmWelcome, clicks on to frmShuffle, and a timer to
 * frmCard6, where the path forks. Clicking Label1 there detours through frmDuh and back; otherwise
 * timers run on to frmA20, whose button ends the program.
 */
#include "screens/Handlers.h"

#include "screens/ScreenTable.h"

namespace vanishio::screens {

using enum SoundCue;

// clang-format off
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
// Between these calls no screen may be loaded; the manager's Step applies its exit rule only after
// delivering the event, by when frmCard6 is up.
void frmDuh_Timer1_Timer(Trick& t) { t.Unload(frmDuh); t.Show(frmCard6); }
void frmA20_Command1_Click(Trick& t) { t.EndProgram(); }
// clang-format on

}  // namespace vanishio::screens
