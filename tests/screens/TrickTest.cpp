// The whole trick on the virtual clock: the program's own screen tables and
// handlers, a desktop in memory and a sound player that only writes down
// what it was asked to play. Every time below is exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"
#include "tests/support/ShownImage.h"

namespace vanishio::screens {
namespace {

using vanishio::testing::ShownImage;

using namespace std::chrono_literals;
// Times in these tests are offsets in milliseconds from this moment.
constexpr TimePoint T0 = OffscreenDesktop::kStart;

// Stands in for the sound player and keeps a reference to the desktop, which must outlive it. The
// desktop supplies both the time of a cue and its place among the window calls.
struct RecordingSound final : SoundPlayer {
    const OffscreenDesktop& desktop;
    struct Played {
        std::size_t beforeLogEntry;  // where it falls among the desktop's calls
        TimePoint time;
        std::string cue;
    };
    std::vector<Played> played;

    explicit RecordingSound(const OffscreenDesktop& d) : desktop(d) {}
    void Play(const SoundRequest& sound) override {
        const SoundCueDef* def = CueOfPath(sound.windowsPath);
        // The log's size now is the index its next entry will get, so Timeline can list the cue
        // just before that entry even when both have the same time. A path that belongs to no
        // known cue is written down as "?".
        played.push_back({desktop.Log().size(), desktop.Now(), def ? std::string(def->name) : "?"});
    }
};

// The trick on a desktop of its own, its cues written down.
struct TrickRun {
    // The order of these members matters: the sound player refers to the desktop, the trick to
    // both, and the manager is taken from the trick. Members are built in this order and destroyed
    // in reverse.
    OffscreenDesktop desktop;
    RecordingSound sound{desktop};
    Trick trick{desktop, sound};
    ScreenManager& manager = trick.Manager();

    // The argument is a moment counted from T0, not a duration: RunUntil(4000ms) after
    // RunUntil(3000ms) moves on by one second. Passing the present time handles waiting input
    // without moving the clock.
    ScreenManager::StepResult RunUntil(Milliseconds t) {
        desktop.SetHorizon(T0 + t);
        return manager.RunUntilIdle();
    }
};

class TrickTest : public ::testing::Test, protected TrickRun {
protected:
    long Now() const { return (desktop.Now() - T0) / 1ms; }

    // A log entry carries no screen name, so the screen is recognised by its window's title and
    // size.
    static std::string ScreenOf(const OffscreenDesktop::LogEntry& created) {
        const ScreenDef* s = ScreenOfWindow(created.title, {created.width, created.height});
        return s ? std::string(s->name) : "?";
    }

    // Screens shown and destroyed and cues played, in the order they happened.
    std::vector<std::string> Timeline() const {
        std::vector<std::string> lines;
        // Show and Destroy entries are named by window id, which works because the Create entry
        // for the same window comes earlier in the log.
        std::map<WindowId, std::string> names;
        std::size_t cue = 0;
        auto at = [](TimePoint t) { return std::to_string((t - T0) / 1ms) + " "; };
        const auto& log = desktop.Log();
        // The loop takes one step past the last entry, so that cues played after the final desktop
        // call are listed too. Cues go out before the entry at the same index, which keeps the
        // order of events that share a millisecond.
        for (std::size_t i = 0; i <= log.size(); ++i) {
            for (; cue < sound.played.size() && sound.played[cue].beforeLogEntry == i; ++cue)
                lines.push_back(at(sound.played[cue].time) + sound.played[cue].cue);
            if (i == log.size()) break;
            const auto& e = log[i];
            if (e.op == OffscreenDesktop::Op::Create) names[e.window] = ScreenOf(e);
            if (e.op == OffscreenDesktop::Op::Show) lines.push_back(at(e.time) + "show " + names[e.window]);
            if (e.op == OffscreenDesktop::Op::Destroy) lines.push_back(at(e.time) + "gone " + names[e.window]);
        }
        return lines;
    }

    // value() throws if the screen is not loaded, so a test that is out of step stops here rather
    // than clicking on the wrong window.
    WindowId Window(std::string_view screen) const { return manager.WindowOf(screen).value(); }
    // Client pixels of the middle of a control.
    std::pair<int, int> Middle(const ScreenDef& screen, std::string_view control) const {
        const ControlDef* c = screen.Find(control);
        // The middle is worked out in twips, the unit of the tables, and only then turned into the
        // pixels that Click takes.
        return {TwipsToPixels(c->Left + c->Width / 2), TwipsToPixels(c->Top + c->Height / 2)};
    }
    // The tests follow a press with RunUntil, if need be to the same moment, so that the manager
    // gets to act on it.
    void Press(const ScreenDef& screen, std::string_view button) {
        const auto [x, y] = Middle(screen, button);
        desktop.Click(Window(screen.name), x, y);
    }
    // The run up to the six cards: Next at 3000 ms, Draw Six at 4000 ms; the cards come up at 8000.
    void RunToTheCards() {
        trick.Start();
        RunUntil(3000ms);
        Press(frmWelcome, "cmdNext");
        RunUntil(4000ms);
        Press(frmBegin, "cmdShuffle");
        RunUntil(8000ms);
        // An ASSERT in a helper leaves only the helper; the test that called it goes on, already
        // marked as failed.
        ASSERT_EQ(manager.LoadedScreens(), std::vector<std::string_view>{"frmCard6"});
    }
};

TEST_F(TrickTest, OneWholeRunFollowsTheTimeline) {
    RunToTheCards();
    RunUntil(40000ms);
    Press(frmA20, "Command1");
    RunUntil(41000ms);
    // At each change the new screen is shown before the old one goes, and a cue that belongs to
    // the change comes before both. The shuffle screen stays 4000 ms with a cue each 1500 ms, the
    // cards 5000 ms, frmDelete1 5000 ms with three cues, and frmFinal 9000 ms. Only frmWelcome,
    // frmBegin and frmA20 leave on a press, the last at 40000 without a cue.
    EXPECT_EQ(Timeline(),
              (std::vector<std::string>{
                  "0 show frmFlash",       "2500 show frmWelcome",  "2500 gone frmFlash",  "3000 CHIMES",
                  "3000 show frmBegin",    "3000 gone frmWelcome",  "4000 CHIMES",         "4000 show frmShuffle",
                  "4000 gone frmBegin",    "5500 RECYCLE",          "7000 RECYCLE",        "8000 show frmCard6",
                  "8000 gone frmShuffle",  "13000 show frmDelete1", "13000 gone frmCard6", "14500 RECYCLE",
                  "16000 RECYCLE",         "17500 RECYCLE",         "18000 NOTIFY",        "18000 show frmCard5",
                  "18000 gone frmDelete1", "23000 show frmFinal",   "23000 gone frmCard5", "32000 show frmA20",
                  "32000 gone frmFinal",   "40000 gone frmA20",
              }));
    EXPECT_TRUE(manager.Ended());
    EXPECT_EQ(manager.ExitStatus(), 0);
}

// Once the program has ended, or a screen has failed, nothing more of the
// handler runs: neither the screens it asks for nor its cues.
TEST_F(TrickTest, AfterTheEndOrAFailureAHandlerAsksForNothingMoreItsCuesIncluded) {
    const ScreenDef stranger = frmBegin;  // not one of the table's own
    struct Case {
        const char* name;
        std::function<void(Trick&)> stop;
    };
    for (const Case& c :
         {Case{"the end", [](Trick& t) { t.EndProgram(); }}, Case{"a failure", [&](Trick& t) { t.Show(stranger); }}}) {
        SCOPED_TRACE(c.name);
        TrickRun run;
        run.trick.Start();
        run.RunUntil(3000ms);
        const std::size_t windows = run.desktop.Log().size();
        c.stop(run.trick);
        run.trick.PlaySoundCue(SoundCue::CHIMES);
        run.trick.Show(frmBegin);
        EXPECT_TRUE(run.sound.played.empty());
        EXPECT_FALSE(run.manager.IsLoaded("frmBegin"));
        for (std::size_t i = windows; i < run.desktop.Log().size(); ++i)
            EXPECT_NE(run.desktop.Log()[i].op, OffscreenDesktop::Op::Create);
    }
}

TEST_F(TrickTest, ScreensThatWaitForTheirButtonWaitForeverWithoutWakingUp) {
    trick.Start();
    RunUntil(2500ms);
    for (const ScreenDef* screen : {&frmWelcome, &frmBegin}) {
        // An hour passes on the virtual clock. The screen must still be there, and with no next
        // tick the program sleeps rather than polls.
        RunUntil(Milliseconds(Now() + 3'600'000));
        EXPECT_EQ(manager.LoadedScreens(), std::vector<std::string_view>{screen->name});
        EXPECT_EQ(manager.NextTick(), std::nullopt) << "nothing to wake up for";
        Press(*screen, screen == &frmWelcome ? "cmdNext" : "cmdShuffle");
        // Handles the press at the same moment, so that the next round finds frmBegin already
        // loaded.
        RunUntil(Milliseconds(Now()));
    }
}

TEST_F(TrickTest, ClickingTheCardsLoopsThroughTheRebukeAndGivesTheCardsTheirFullTimeAgain) {
    RunToTheCards();
    long shownAt = 8000;
    for (int visit = 0; visit < 3; ++visit) {
        RunUntil(Milliseconds(shownAt + 4999));
        Press(frmCard6, "Label1");
        RunUntil(Milliseconds(shownAt + 4999));
        ASSERT_EQ(manager.LoadedScreens(), std::vector<std::string_view>{"frmDuh"});
        RunUntil(Milliseconds(shownAt + 4999 + 6999));
        ASSERT_TRUE(manager.IsLoaded("frmDuh"));
        RunUntil(Milliseconds(shownAt + 4999 + 7000));
        ASSERT_EQ(manager.LoadedScreens(), std::vector<std::string_view>{"frmCard6"});
        shownAt += 4999 + 7000;
    }
    RunUntil(Milliseconds(shownAt + 4999));
    EXPECT_TRUE(manager.IsLoaded("frmCard6"));
    RunUntil(Milliseconds(shownAt + 5000));
    EXPECT_TRUE(manager.IsLoaded("frmDelete1"));

    std::vector<std::string> duh;
    for (const std::string& line : Timeline())
        if (line.find("Duh") != std::string::npos || line.find("CHORD") != std::string::npos ||
            line.find("frmCard6") != std::string::npos)
            duh.push_back(line);
    // frmDuh is unloaded before the cards come back, but its window goes only
    // once theirs is shown, as in every other move.
    const std::vector<std::string> firstVisit{
        "8000 show frmCard6",  "12999 CHORD",         "12999 show frmDuh",
        "12999 gone frmCard6", "19999 show frmCard6", "19999 gone frmDuh",
    };
    ASSERT_GE(duh.size(), firstVisit.size());
    EXPECT_EQ(std::vector<std::string>(duh.begin(), duh.begin() + firstVisit.size()), firstVisit);
    EXPECT_EQ(std::ranges::count_if(sound.played, [](auto& p) { return p.cue == "CHORD"; }), 3);
}

// Each screen is made ready while the one before it is up, so that moving
// on only shows a window made already: all but the splash, the directions
// after it and the rebuke, which the user may never ask for.
TEST_F(TrickTest, EveryScreenButTheFirstTwoAndTheRebukeIsMadeBeforeItsTurn) {
    RunToTheCards();
    RunUntil(9000ms);
    Press(frmCard6, "Label1");  // the rebuke at 9000, the cards again at 16000
    RunUntil(60000ms);
    Press(frmA20, "Command1");
    RunUntil(61000ms);
    ASSERT_TRUE(manager.Ended());

    std::map<WindowId, std::pair<std::string, TimePoint>> made;
    std::vector<std::string> shown, madeAsShown;
    for (const auto& e : desktop.Log()) {
        if (e.op == OffscreenDesktop::Op::Create) made[e.window] = {ScreenOf(e), e.time};
        if (e.op != OffscreenDesktop::Op::Show) continue;
        shown.push_back(made[e.window].first);
        if (made[e.window].second == e.time) madeAsShown.push_back(made[e.window].first);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"frmFlash", "frmWelcome", "frmBegin", "frmShuffle", "frmCard6", "frmDuh",
                                               "frmCard6", "frmDelete1", "frmCard5", "frmFinal", "frmA20"}));
    EXPECT_EQ(madeAsShown, (std::vector<std::string>{"frmFlash", "frmWelcome", "frmDuh"}));
}

TEST_F(TrickTest, OnlyClicksInsideTheClickAreaLeadToTheRebuke) {
    // Cards are 91 x 130 px from x = 8, 104, 200, 296, 392, 488 and y = 8; the
    // click area spans x 40..576 and y 8..144. The last card is 90 px wide.
    struct Case {
        int x, y;
        bool rebuke;
        const char* where;
    } const cases[] = {
        {8, 50, false, "leftmost column of the first card"},
        {39, 50, false, "last column of the first card's uncovered strip"},
        {40, 50, true, "first column the click area covers"},
        {100, 50, true, "the gap between two cards"},
        {250, 140, true, "the strip below the cards"},
        {576, 50, true, "last column of the click area"},
        {577, 50, false, "last pixel column of the sixth card"},
        {4, 4, false, "the screen's own background"},
        {580, 140, false, "the bottom-right corner"},
    };
    for (const Case& c : cases) {
        // A run of its own for each case, so that a rebuke in one leaves nothing behind for the
        // next.
        TrickRun run;
        run.trick.Start();
        run.RunUntil(2500ms);
        run.desktop.PressKey(run.manager.WindowOf("frmWelcome").value(), Key::Enter);
        run.RunUntil(2500ms);
        // Both buttons are worked by key at 2500, once with Enter and once with Space, so the
        // cards come up 4000 ms later, at 6500.
        run.desktop.PressKey(run.manager.WindowOf("frmBegin").value(), Key::Space);
        run.RunUntil(6500ms);
        // The right button is used here, while Press uses the default one, so the rebuke is shown
        // not to depend on the button.
        run.desktop.Click(run.manager.WindowOf("frmCard6").value(), c.x, c.y, PointerButton::Right);
        run.RunUntil(6600ms);
        EXPECT_EQ(run.manager.IsLoaded("frmDuh"), c.rebuke) << c.where;
        if (!c.rebuke) {
            // A click that misses must leave the cards' timer alone: 6500 + 5000 is 11500, and at
            // 11499 the cards are still up.
            run.RunUntil(11499ms);
            EXPECT_TRUE(run.manager.IsLoaded("frmCard6")) << c.where;
            run.RunUntil(11500ms);
            EXPECT_TRUE(run.manager.IsLoaded("frmDelete1")) << c.where << ": 5000 ms after the cards came up";
        }
    }
}

TEST_F(TrickTest, AClickAndTheCardsTimerAtTheSameMomentLeadToExactlyOneScreen) {
    RunToTheCards();
    // The click arrives at 13000, just as the tick falls due: the tick wins,
    // and the click is dropped with the screen it was meant for.
    desktop.Post({.kind = InputKind::PointerPress,
                  .window = Window("frmCard6"),
                  .x = 300,
                  .y = 50,
                  .button = PointerButton::Left,
                  .time = T0 + 13000ms});
    desktop.Post({.kind = InputKind::PointerRelease,
                  .window = Window("frmCard6"),
                  .x = 300,
                  .y = 50,
                  .button = PointerButton::Left,
                  .time = T0 + 13000ms});
    RunUntil(30000ms);
    const auto line = Timeline();
    // Exactly one line for frmDelete1 rules out a second change of screen, and the loop after it
    // rules out a late rebuke.
    EXPECT_EQ(std::ranges::count(line, "13000 show frmDelete1"), 1);
    for (const std::string& l : line) EXPECT_EQ(l.find("frmDuh"), std::string::npos) << l;
}

TEST_F(TrickTest, ADoubleClickOnTheCardsCountsOnce) {
    RunToTheCards();
    Press(frmCard6, "Label1");
    // Nothing has run since the first press, so frmCard6 is still loaded and both clicks wait for
    // the same window. The second must neither play CHORD again nor carry over to the cards that
    // come back at 15000.
    Press(frmCard6, "Label1");
    RunUntil(9000ms);
    RunUntil(15000ms);  // frmDuh's 7000 ms, then the cards again
    EXPECT_EQ(std::ranges::count_if(sound.played, [](auto& p) { return p.cue == "CHORD"; }), 1);
    EXPECT_EQ(manager.LoadedScreens(), std::vector<std::string_view>{"frmCard6"});
}

TEST_F(TrickTest, ClosingAnyScreenThroughTheWindowManagerEndsTheProgram) {
    // Close each screen of the chain the moment it is the one loaded.
    const std::vector<std::pair<Milliseconds, std::string_view>> stops{
        {100ms, "frmFlash"},    {3000ms, "frmWelcome"}, {3500ms, "frmBegin"},
        {5000ms, "frmShuffle"}, {9000ms, "frmCard6"},   {14000ms, "frmDelete1"},
        {19000ms, "frmCard5"},  {25000ms, "frmFinal"},  {33000ms, "frmA20"},
    };
    for (const auto& [when, screen] : stops) {
        TrickRun run;
        run.trick.Start();
        // Capping the time lets one sequence serve every stop: for 100 ms all three runs stop at
        // 100 and no key is pressed, while for 9000 ms both keys are pressed on the way.
        run.RunUntil(std::min(when, 3000ms));
        if (when > 3000ms) run.desktop.PressKey(*run.manager.WindowOf("frmWelcome"), Key::Enter);
        run.RunUntil(std::min(when, 3500ms));
        if (when > 3500ms) run.desktop.PressKey(*run.manager.WindowOf("frmBegin"), Key::Enter);
        run.RunUntil(when);
        ASSERT_EQ(run.manager.LoadedScreens(), std::vector<std::string_view>{screen});
        // Counted just before the close, so that a cue from a timer that outlived its screen shows
        // up as a difference.
        const std::size_t cues = run.sound.played.size();
        run.desktop.RequestClose(*run.manager.WindowOf(screen));
        // A further minute is longer than any stay in the timeline, so a timer left running would
        // have fired by then.
        EXPECT_EQ(run.RunUntil(when + 60000ms), ScreenManager::StepResult::Ended) << screen;
        EXPECT_EQ(run.manager.ExitStatus(), 0) << screen;
        EXPECT_EQ(run.sound.played.size(), cues) << screen << ": no cue after the close";
        EXPECT_TRUE(run.desktop.Windows().empty()) << screen;
    }
}

TEST_F(TrickTest, AScreenShowsTheSameEveryTimeItIsShown) {
    RunToTheCards();
    const Bitmap first = *ShownImage(desktop, manager, "frmCard6");
    Press(frmCard6, "Label1");
    RunUntil(15000ms);
    ASSERT_TRUE(manager.IsLoaded("frmCard6"));
    EXPECT_TRUE(*ShownImage(desktop, manager, "frmCard6") == first);
}

}  // namespace
}  // namespace vanishio::screens
