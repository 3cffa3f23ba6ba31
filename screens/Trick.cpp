/*
 * Wires the constant screen tables and the sound cues into one screen manager, and starts it from
 * the splash.
 */
#include "screens/Trick.h"

#include "screens/Bindings.h"
#include "screens/FollowingScreens.h"
#include "screens/PictureNames.h"
#include "screens/ScreenTable.h"

namespace vanishio::screens {

// The manager keeps spans of these tables, not copies, so they must outlive it, as namespace-scope
// constants do.
Trick::Trick(Desktop& desktop, SoundPlayer& sound, std::optional<PicturesDecodedAhead> ahead)
    : module1_(sound), manager_(desktop, kScreenTable, DispatchFrom(Bindings(), *this), std::move(ahead), kPictureNames,
                                kFollowingScreens) {}

PicturesDecodedAhead Trick::DecodeStartPicturesAhead() { return PicturesDecodedAhead(kStartScreen); }

int Trick::Run() {
    return manager_.Run(kStartScreen.name, [this] { module1_.PrepareSoundCues(); });
}

// Unlike Run, this does not prepare the sound system, and the caller must then step Manager()
// itself.
void Trick::Start() { manager_.Start(kStartScreen.name); }

}  // namespace vanishio::screens
