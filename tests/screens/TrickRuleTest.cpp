// The trick is in which pictures the two card screens carry. These tests read
// the cards from the screen tables (each picture's asset name says its card)
// and check the rule; the last one checks that the pictures themselves, as
// decoded, differ, so that a card cannot come back under another name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Pictures.h"
#include "screens/ScreenTable.h"

namespace vanishio::screens {
namespace {

// The defaulted equality compares rank and suit together; the std::count and std::adjacent_find
// calls below depend on that.
struct Card {
    std::string rank, suit;
    bool operator==(const Card&) const = default;
};

bool Black(const std::string& suit) { return suit == "Clubs" || suit == "Spades"; }

// "cardJackClubs" is the jack of clubs.
Card CardOf(const PictureAsset& asset) {
    // The whole name has to match one of twelve combinations, so an extra letter or another rank
    // is reported. ADD_FAILURE marks the test as failed but lets it run on, which is why an empty
    // Card is still returned.
    const std::string name(asset.name);
    for (const char* rank : {"Jack", "Queen", "King"})
        for (const char* suit : {"Clubs", "Diamonds", "Hearts", "Spades"})
            if (name == std::string("card") + rank + suit) return {rank, suit};
    ADD_FAILURE() << name << " is not the name of a court card";
    return {};
}

// The card images of a screen, left to right.
std::vector<const ControlDef*> CardImages(const ScreenDef& screen) {
    std::vector<const ControlDef*> images;
    for (const ControlDef& c : screen.controls)
        if (c.kind == ControlKind::Image) images.push_back(&c);
    // Slots are counted by position on the screen, not by order in the table. The pointers lead
    // into the table's own controls, so they are good only as long as the table is.
    std::sort(images.begin(), images.end(), [](auto* a, auto* b) { return a->Left < b->Left; });
    return images;
}

std::vector<Card> Cards(const ScreenDef& screen) {
    std::vector<Card> cards;
    // Each Image control on these screens must have a picture, since the pointer is followed
    // unchecked.
    for (const ControlDef* c : CardImages(screen)) cards.push_back(CardOf(*c->Picture));
    return cards;
}

// The twin of a card keeps its rank and takes this suit: the jack of clubs pairs with the jack of
// spades. A suit that is none of the three tested gives Hearts.
std::string OtherSuitOfTheColour(const std::string& suit) {
    if (suit == "Clubs") return "Spades";
    if (suit == "Spades") return "Clubs";
    if (suit == "Hearts") return "Diamonds";
    return "Hearts";
}

TEST(TrickRule, TheSixAreEachRankOnceInABlackAndOnceInARedSuit) {
    const std::vector<Card> six = Cards(frmCard6);
    ASSERT_EQ(six.size(), 6u);
    for (const char* rank : {"Jack", "Queen", "King"}) {
        // One black and one red for each of three ranks accounts for all six cards, so no seventh
        // kind can hide among them.
        int black = 0, red = 0;
        for (const Card& c : six)
            if (c.rank == rank) ++(Black(c.suit) ? black : red);
        EXPECT_EQ(black, 1) << rank;
        EXPECT_EQ(red, 1) << rank;
    }
}

TEST(TrickRule, EachOfTheFiveIsTheTwinOfOneOfTheSixAndNoneIsAmongThem) {
    const std::vector<Card> six = Cards(frmCard6), five = Cards(frmCard5);
    ASSERT_EQ(five.size(), 5u);
    for (const Card& card : five) {
        // A jack of clubs among the five needs zero jacks of clubs and exactly one jack of spades
        // among the six.
        EXPECT_EQ(std::count(six.begin(), six.end(), card), 0)
            << card.rank << " of " << card.suit << " was shown before";
        const Card twin{card.rank, OtherSuitOfTheColour(card.suit)};
        EXPECT_EQ(std::count(six.begin(), six.end(), twin), 1) << card.rank << " of " << card.suit << " has no twin";
    }
    std::vector<Card> distinct = five;
    // adjacent_find sees only neighbours, so the sort must first bring equal cards together.
    std::sort(distinct.begin(), distinct.end(), [](auto& a, auto& b) { return a.rank + a.suit < b.rank + b.suit; });
    EXPECT_EQ(std::adjacent_find(distinct.begin(), distinct.end()), distinct.end()) << "a card is shown twice";
}

TEST(TrickRule, OnlyTheKingOfDiamondsHasNoTwin) {
    const std::vector<Card> six = Cards(frmCard6), five = Cards(frmCard5);
    // Six cards against five twins leave one over; comparing the whole list checks both how many
    // are left and which.
    std::vector<Card> lonely;
    for (const Card& card : six) {
        const Card twin{card.rank, OtherSuitOfTheColour(card.suit)};
        if (std::count(five.begin(), five.end(), twin) == 0) lonely.push_back(card);
    }
    EXPECT_EQ(lonely, (std::vector<Card>{{"King", "Diamonds"}}));
}

TEST(TrickRule, ThePoofBoxStandsInTheFourthSlotOfTheFive) {
    const ControlDef* poof = frmCard5.Find("Label1");
    ASSERT_NE(poof, nullptr);
    // Slots are 1440 twips apart, starting at 120, so the fourth begins at 4440 twips, or 296
    // pixels at 15 twips a pixel. The loop after it makes sure that no card image starts there
    // too.
    EXPECT_EQ(poof->Left, 120 + 1440 * 3);
    for (const ControlDef* image : CardImages(frmCard5)) EXPECT_NE(image->Left, poof->Left);
}

TEST(TrickRule, NoPictureOnTheFiveLooksLikeAnyOnTheSix) {
    std::vector<Bitmap> six;
    for (const ControlDef* c : CardImages(frmCard6)) {
        auto decoded = DecodePicture(*c->Picture);
        // The assertion ends the test before a failed decode is used, and keeps index i in the
        // vector equal to the slot, less one.
        ASSERT_TRUE(decoded) << c->Picture->name << ": " << decoded.error().message;
        six.push_back(decoded->Natural());
    }
    for (const ControlDef* c : CardImages(frmCard5)) {
        auto decoded = DecodePicture(*c->Picture);
        ASSERT_TRUE(decoded) << c->Picture->name << ": " << decoded.error().message;
        for (std::size_t i = 0; i < six.size(); ++i)
            EXPECT_NE(decoded->Natural(), six[i]) << c->Picture->name << " looks like the card in slot " << i + 1;
    }
}

TEST(TrickRule, NoCardPictureServesTwice) {
    std::vector<std::string_view> names;
    for (const ScreenDef* screen : {&frmCard6, &frmCard5})
        for (const ControlDef* c : CardImages(*screen)) names.push_back(c->Picture->name);
    std::sort(names.begin(), names.end());
    // Six pictures and five make 11; without the count, a missing image would go unnoticed by the
    // search for duplicates.
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace vanishio::screens
