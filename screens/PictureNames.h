#pragma once
// What each picture on the screens shows, as a screen reader says it: the
// cards by their names, the splash and the logo by what they are.
#include "screens/ScreenTable.h"

namespace vanishio::screens {

inline constexpr PictureName kPictureNames[] = {
    {&cardJackClubs, "Jack of Clubs"},     {&cardKingDiamonds, "King of Diamonds"},
    {&cardQueenClubs, "Queen of Clubs"},   {&cardJackHearts, "Jack of Hearts"},
    {&cardKingSpades, "King of Spades"},   {&cardQueenHearts, "Queen of Hearts"},
    {&cardKingClubs, "King of Clubs"},     {&cardJackDiamonds, "Jack of Diamonds"},
    {&cardQueenSpades, "Queen of Spades"}, {&cardQueenDiamonds, "Queen of Diamonds"},
    {&cardJackSpades, "Jack of Spades"},   {&splashPicture, "Ace of Spades"},
    {&iconLogo, "Vanishio logo"},
};

namespace table_checks {

constexpr bool EveryPictureIsNamed() {
    for (const ScreenDef* s : kScreenTable)
        for (const ControlDef& c : s->controls)
            if (c.kind == Image && NameOf(c.Picture, kPictureNames).empty()) return false;
    return true;
}
static_assert(EveryPictureIsNamed(), "a picture on a screen has no name to be heard by");

}  // namespace table_checks
}  // namespace vanishio::screens
