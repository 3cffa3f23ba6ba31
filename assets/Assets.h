#pragma once
// The pictures carried inside the program, embedded at build time from the
// files beside this header (generated from the sources in assets/src).

#include "runtime/ScreenModel.h"

namespace vanishio::assets {

// Cards shown by frmCard6
extern const PictureAsset cardJackClubs, cardKingDiamonds, cardQueenClubs, cardJackHearts, cardKingSpades,
    cardQueenHearts;
// Cards shown by frmCard5
extern const PictureAsset cardKingClubs, cardJackDiamonds, cardQueenSpades, cardQueenDiamonds, cardJackSpades;

extern const PictureAsset splashPicture;
extern const PictureAsset iconCard, iconLogo, iconBlocks, iconKey, iconWarning, iconQuestion, iconFlag;

}  // namespace vanishio::assets
