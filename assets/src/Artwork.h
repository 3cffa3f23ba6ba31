#pragma once
// The pictures this project draws for itself. Each drawing is plain cairo on
// a Canvas; Artwork.cpp turns them into the files in assets/.

#include <vector>

#include "assets/src/Canvas.h"
#include "platform/Bitmap.h"
#include "platform/picture/IconWriter.h"

namespace vanishio::artwork {

enum class Rank { Jack, Queen, King };
Bitmap CourtCard(Rank rank, Suit suit, int width = 87, int height = 126);

inline constexpr int kSplashWidth = 213, kSplashHeight = 300;
// Draws the ace of spades into the 213 x 300 box at the origin.
void DrawSplash(cairo_t* cr);
Bitmap SplashPicture();

// One image of an icon: its pixels (alpha 0 is masked) and its depth.
struct IconPicture {
    Bitmap bitmap;
    int bitsPerPixel;
};
using Icon = std::vector<IconPicture>;

Icon CardIcon();
// CardIcon's card alone, nothing drawn around it, in a `size` x `size` box
// at the origin, for the desktop's icon theme.
void DrawCardIcon(cairo_t* cr, int size);
// The same card as a symbolic icon: its outline and a spade in one colour,
// in a 16 x 16 box at the origin.
inline constexpr int kSymbolicSize = 16;
inline constexpr unsigned kSymbolicColour = 0x2E3436;
void DrawSymbolicIcon(cairo_t* cr);
Icon LogoIcon();
Icon BlocksIcon();
Icon KeyIcon();
Icon WarningIcon();
Icon QuestionIcon();
Icon FlagIcon();

}  // namespace vanishio::artwork
