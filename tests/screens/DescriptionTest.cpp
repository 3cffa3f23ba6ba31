// What each screen says to assistive technology, as the off-screen desktop
// is handed it with the screen's window: the role that decides what a screen
// reader speaks, the title, the texts in reading order, the pictures by
// name and the button; and a press of the button from an assistive tool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"

namespace vanishio::screens {
namespace {

using namespace std::chrono_literals;

// A part as the table below spells it: "text: ...", "picture: ...", "button: ...".
std::string Spelt(const WindowPart& part) {
    switch (part.role) {
    case PartRole::Text: return "text: " + part.name;
    case PartRole::Picture: return "picture: " + part.name;
    case PartRole::Button: return "button: " + part.name;
    }
    return "?";
}

struct Described {
    std::string_view screen;
    WindowRole role;
    std::vector<std::string> parts;
    std::string_view description;  // spoken beside the rest: only where the texts do not say it
};

const std::string kDirections =
    "The purpose of this exercise is to see if this computer can read your thoughts.  When you begin, six cards "
    "will appear.  You will have three seconds to select one of the cards and concentrate on it while the computer "
    "tries to determine which card you have selected.  When you are ready to continue, click on the button below.";
const std::string kInstructions =
    "After you choose your card, the cards will be shuffled and the card you selected will be removed from the "
    "deck.  The remaining five cards will be displayed.  When you are ready to begin, click on \"Draw Six.\"";

const Described kScreens[] = {
    {"frmFlash", WindowRole::Frame, {"picture: Ace of Spades"}, {}},
    {"frmWelcome", WindowRole::Dialog, {"text: " + kDirections, "button: Next"}, {}},
    {"frmBegin", WindowRole::Dialog, {"text: " + kInstructions, "button: Draw Six"}, {}},
    {"frmShuffle",
     WindowRole::Alert,
     {"text: Shuffling cards.  Please wait.......", "text: Remember, you have three seconds to choose."},
     {}},
    {"frmCard6",
     WindowRole::Dialog,
     {"picture: Jack of Clubs", "picture: King of Diamonds", "picture: Queen of Clubs", "picture: Jack of Hearts",
      "picture: King of Spades", "picture: Queen of Hearts"},
     "Jack of Clubs, King of Diamonds, Queen of Clubs, Jack of Hearts, King of Spades, Queen of Hearts"},
    {"frmDelete1",
     WindowRole::Alert,
     {"text: Reshuffling the stack and removing your card.....", "text: CONCENTRATE!"},
     {}},
    {"frmCard5",
     WindowRole::Dialog,
     {"picture: King of Clubs", "picture: Jack of Diamonds", "picture: Queen of Spades",
      "text:                                      (Poof!)", "picture: Queen of Diamonds", "picture: Jack of Spades"},
     "King of Clubs, Jack of Diamonds, Queen of Spades, (Poof!), Queen of Diamonds, Jack of Spades"},
    {"frmFinal",
     WindowRole::Alert,
     {"text: Thanks for playing!",
      "text: Please wait while our Trojan infects all your files, disconnects your harddrive and forwards all "
      "your personal and private information to our \"Tell All\" web site.",
      "text: This window will self destruct in five seconds..."},
     {}},
    {"frmDuh",
     WindowRole::Alert,
     {"text: Duh!   You just told me what card you picked by clicking on it!!!!!",
      "text: Try it again.  This time, just concentrate...  don't click!",
      "text: This window will self-terminate in 5 seconds."},
     {}},
    {"frmA20",
     WindowRole::Dialog,
     {"picture: Vanishio logo", "text: Come visit me and get some more programs. https://www.example.org/vanishio/",
      "text: All downloads from this site are free.", "button: OK"},
     {}},
};

struct RecordingSound final : SoundPlayer {
    std::vector<std::string> played;
    void Play(const SoundRequest& sound) override {
        const SoundCueDef* def = CueOfPath(sound.windowsPath);
        played.push_back(def ? std::string(def->name) : "?");
    }
};

struct DescribedRun {
    OffscreenDesktop desktop;
    RecordingSound sound;
    Trick trick{desktop, sound};
    ScreenManager& manager = trick.Manager();

    const WindowDescription& DescriptionOf(std::string_view screen) {
        return desktop.Find(manager.WindowOf(screen).value())->request.description;
    }
};

TEST(Description, EveryScreenIsDescribedByItsTable) {
    static_assert(std::size(kScreens) == kScreenTable.size());
    for (const Described& expected : kScreens) {
        SCOPED_TRACE(std::string(expected.screen));
        DescribedRun run;
        run.manager.Show(*ScreenNamed(expected.screen));
        const WindowDescription& description = run.DescriptionOf(expected.screen);
        EXPECT_EQ(description.name, ScreenNamed(expected.screen)->Caption);
        EXPECT_EQ(description.role, expected.role);
        std::vector<std::string> parts;
        for (const WindowPart& part : description.parts) parts.push_back(Spelt(part));
        EXPECT_EQ(parts, expected.parts);
        EXPECT_EQ(description.description, expected.description);
    }
}

// Boxes are the window's client pixels at the display's density, the
// border the screen draws included, and only what is seen of a control.
TEST(Description, BoxesAreWhereThePartsAreDrawnAtTheDensity) {
    struct Case {
        std::string_view screen;
        int dpi;
        std::size_t part;
        Rect box;
    } const cases[] = {
        {"frmWelcome", 96, 1, {128, 152, 81, 33}},  // cmdNext: 1920, 2280, 1215 x 495 twips
        {"frmWelcome", 192, 1, {256, 304, 162, 66}},
        {"frmFinal", 96, 0, {1, 1, 308, 25}},  // Label2, inside the drawn border, cut to the client area
        {"frmDuh", 96, 2, {0, 96, 312, 17}},   // Label3, of which only the top is seen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " at " + std::to_string(c.dpi));
        DescribedRun run;
        run.desktop.SetDpi(c.dpi);
        run.manager.Show(*ScreenNamed(c.screen));
        const WindowDescription& description = run.DescriptionOf(c.screen);
        ASSERT_GT(description.parts.size(), c.part);
        EXPECT_EQ(description.parts[c.part].box, c.box);
    }
}

// A press from an assistive tool takes the path of Enter on the button: the
// same cue, the same next screen; on a screen without a button it does nothing.
TEST(Description, AnAssistivePressIsTheButtonsClick) {
    DescribedRun run;
    run.trick.Start();
    run.desktop.SetHorizon(OffscreenDesktop::kStart + 2500ms);
    run.manager.RunUntilIdle();
    ASSERT_TRUE(run.manager.IsLoaded("frmWelcome"));
    run.desktop.Post({.kind = InputKind::AccessiblePress, .window = *run.manager.WindowOf("frmWelcome")});
    run.manager.RunUntilIdle();
    EXPECT_EQ(run.manager.LoadedScreens(), std::vector<std::string_view>{"frmBegin"});
    run.desktop.Post({.kind = InputKind::AccessiblePress, .window = *run.manager.WindowOf("frmBegin")});
    run.desktop.SetHorizon(OffscreenDesktop::kStart + 6600ms);
    run.manager.RunUntilIdle();
    ASSERT_TRUE(run.manager.IsLoaded("frmCard6"));
    run.desktop.Post({.kind = InputKind::AccessiblePress, .window = *run.manager.WindowOf("frmCard6")});
    run.desktop.SetHorizon(OffscreenDesktop::kStart + 6700ms);
    run.manager.RunUntilIdle();
    EXPECT_EQ(run.manager.LoadedScreens(), std::vector<std::string_view>{"frmCard6"}) << "the cards take no press";
    EXPECT_EQ(run.sound.played, (std::vector<std::string>{"CHIMES", "CHIMES", "RECYCLE", "RECYCLE"}));
}

}  // namespace
}  // namespace vanishio::screens
