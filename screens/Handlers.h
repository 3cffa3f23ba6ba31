#pragma once
// The fifteen handlers of the trick, each named for the (screen, source,
// event) it answers. Each one moves the trick on by one step: it starts its
// cue, if any, shows the next screen and then unloads its own, so the next
// screen is up before the old one goes. Only frmDuh's timer unloads first and
// then brings the cards back.

#include "screens/Trick.h"

namespace vanishio::screens {

void frmFlash_Timer1_Timer(Trick& t);
void frmWelcome_cmdNext_Click(Trick& t);
void frmBegin_cmdShuffle_Click(Trick& t);
void frmShuffle_Timer1_Timer(Trick& t);
void frmShuffle_Timer2_Timer(Trick& t);
void frmCard6_Label1_Click(Trick& t);
void frmCard6_Timer1_Timer(Trick& t);
void frmDelete1_Timer1_Timer(Trick& t);
void frmDelete1_Timer2_Timer(Trick& t);
void frmCard5_Load(Trick& t);
void frmCard5_Timer1_Timer(Trick& t);
void frmFinal_Timer1_Timer(Trick& t);
void frmDuh_Load(Trick& t);
void frmDuh_Timer1_Timer(Trick& t);
void frmA20_Command1_Click(Trick& t);

}  // namespace vanishio::screens
