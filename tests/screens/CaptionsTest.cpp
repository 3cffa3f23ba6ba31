// Every text panel's caption, character for character, against the screen
// tables: double spaces, runs of dots and exclamation marks, leading spaces
// and straight quotes all count.

#include <gtest/gtest.h>

#include <string>

#include "screens/ScreenTable.h"

namespace vanishio::screens {
namespace {

// Two lookups in a row. A screen name that is not in the table gives null here instead of being
// dereferenced, so each test asserts the pointer before it reads the caption.
const ControlDef* FindControl(std::string_view screen, std::string_view control) {
    const ScreenDef* def = ScreenNamed(screen);
    return def ? def->Find(control) : nullptr;
}

struct Caption {
    std::string_view screen, label, text;
    // Length typed in separately from the text, so a slip in the expected literal shows up as its
    // own failure.
    std::size_t characters;
};

// Adjacent literals join with nothing between them, so the space that ends a piece belongs to the
// caption. An escaped quote counts as one character.
const Caption kCaptions[] = {
    {"frmWelcome", "Label2",
     "The purpose of this exercise is to see if this computer can read your thoughts.  When you begin, six cards "
     "will appear.  You will have three seconds to select one of the cards and concentrate on it while the "
     "computer tries to determine which card you have selected.  When you are ready to continue, click on the "
     "button below.",
     325},
    {"frmBegin", "Label1",
     "After you choose your card, the cards will be shuffled and the card you selected will be removed from the "
     "deck.  The remaining five cards will be displayed.  When you are ready to begin, click on \"Draw Six.\"",
     207},
    {"frmShuffle", "Label2", "Shuffling cards.  Please wait.......", 36},
    {"frmShuffle", "Label1", "Remember, you have three seconds to choose.", 43},
    {"frmDuh", "Label1", "Duh!   You just told me what card you picked by clicking on it!!!!!", 67},
    {"frmDuh", "Label2", "Try it again.  This time, just concentrate...  don't click!", 59},
    {"frmDuh", "Label3", "This window will self-terminate in 5 seconds.", 45},
    {"frmDelete1", "Label1", "Reshuffling the stack and removing your card.....", 49},
    {"frmDelete1", "Label2", "CONCENTRATE!", 12},
    {"frmFinal", "Label2", "Thanks for playing!", 19},
    {"frmFinal", "Label3",
     "Please wait while our Trojan infects all your files, disconnects your harddrive and forwards all your "
     "personal and private information to our \"Tell All\" web site.",
     162},
    {"frmFinal", "Label1", "This window will self destruct in five seconds...", 49},
    {"frmA20", "Label2", "All downloads from this site are free.", 38},
    {"frmCard5", "Label1", "                                     (Poof!)", 44},
};

TEST(Captions, EveryPanelHoldsExactlyItsCharacters) {
    for (const Caption& c : kCaptions) {
        SCOPED_TRACE(std::string(c.screen) + "." + std::string(c.label));
        const ControlDef* label = FindControl(c.screen, c.label);
        // Must be an ASSERT, because the lines below dereference the pointer. A missing control
        // therefore ends the whole test, while a wrong caption only fails its own entry and the
        // loop goes on.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->kind, ControlKind::Label);
        EXPECT_EQ(c.text.size(), c.characters) << "the expected text itself";
        EXPECT_EQ(label->Caption, c.text);
    }
}

TEST(Captions, PoofCaptionIsThirtySevenSpacesThenTheWord) {
    const ControlDef* poof = FindControl("frmCard5", "Label1");
    ASSERT_NE(poof, nullptr);
    // Indexes count from 0, so 37 spaces fill 0 to 36 and the word starts at 37. Its 7 characters
    // bring the total to the 44 given in the table above.
    EXPECT_EQ(poof->Caption.find_first_not_of(' '), 37u);
    EXPECT_EQ(poof->Caption.substr(37), "(Poof!)");
}

TEST(Captions, InvitationIsTheSentenceOneSpaceAndAnAddressUnderExampleOrg) {
    const ControlDef* invitation = FindControl("frmA20", "Label1");
    ASSERT_NE(invitation, nullptr);
    const std::string_view caption = invitation->Caption;
    const std::string_view sentence = "Come visit me and get some more programs.";
    ASSERT_EQ(sentence.size(), 41u);
    // The sentence fills 0 to 40, the space is at 41 and the address starts at 42. More than 42
    // characters means that at least one is left for the address.
    ASSERT_GT(caption.size(), 42u);
    EXPECT_EQ(caption.substr(0, 41), sentence);
    EXPECT_EQ(caption[41], ' ');
    const std::string_view address = caption.substr(42);
    EXPECT_EQ(address.find(' '), std::string_view::npos) << "one space, then the address alone";
    EXPECT_TRUE(address.starts_with("http://") || address.starts_with("https://"));
    // The host runs from just after the double slash to the next slash. Without a later slash,
    // find returns npos, the length comes out huge, and substr cuts it at the end of the address.
    const std::string_view host =
        address.substr(address.find("//") + 2, address.find('/', address.find("//") + 2) - (address.find("//") + 2));
    // The dot in the suffix matters: without it, a longer name that merely ends in the same
    // letters would pass.
    EXPECT_TRUE(host == "example.org" || host.ends_with(".example.org")) << host;
}

TEST(Captions, CaptionsArePlainAsciiWithStraightQuotes) {
    // Allowed are 0x20, the space, to 0x7E, the tilde. Tabs, line breaks and the bytes of a curly
    // quote fall outside; an empty caption passes.
    for (const ScreenDef* def : kScreenTable)
        for (const ControlDef& c : def->controls)
            for (unsigned char ch : c.Caption) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << def->name << "." << c.name;
}

}  // namespace
}  // namespace vanishio::screens
