// The screen manager on the virtual clock: a small table of screens of its
// own, handlers that record what they did, and exact times throughout.

#include "runtime/ScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/ScreenGeometry.h"
#include "tests/support/ShownImage.h"

namespace vanishio {
namespace {

using vanishio::testing::ShownImage;

using namespace std::chrono_literals;
using enum ControlKind;
constexpr TimePoint T0 = OffscreenDesktop::kStart;

// A: a timer screen (200 ms "Next", 300 ms "Beep"); B: a button and a label;
// C: a timer that unloads itself first and then shows B; D: raises Load.
constexpr ControlDef aControls[] = {
    {.kind = Timer, .name = "Next", .Interval = 200},
    {.kind = Timer, .name = "Beep", .Interval = 300},
};
// clang-format off
constexpr ControlDef bControls[] = {
    {.kind = CommandButton, .name = "Button", .Left = 150, .Top = 150, .Width = 750, .Height = 300},
    {.kind = Label, .name = "Label", .Caption = " ", .Left = 0, .Top = 0, .Width = 1500, .Height = 1500,
     .BackStyle = Back::Transparent},
};
constexpr ControlDef cControls[] = {{.kind = Timer, .name = "Back", .Interval = 700}};
constexpr ScreenDef A{.name = "A", .BorderStyle = Border::None, .Icon = nullptr,
                      .ClientWidth = 1500, .ClientHeight = 1500, .controls = aControls};
constexpr ScreenDef B{.name = "B", .Caption = "B", .BorderStyle = Border::FixedSingle, .Icon = nullptr,
                      .ClientWidth = 1500, .ClientHeight = 1500, .controls = bControls};
constexpr ScreenDef C{.name = "C", .BorderStyle = Border::FixedSingle, .ControlBox = false, .Icon = nullptr,
                      .ClientWidth = 1500, .ClientHeight = 1500, .controls = cControls};
constexpr ScreenDef D{.name = "D", .BorderStyle = Border::None, .Icon = nullptr,
                      .ClientWidth = 1500, .ClientHeight = 1500};
// clang-format on
constexpr std::array<const ScreenDef*, 4> kTable{&A, &B, &C, &D};

struct Recorder {
    ScreenManager* manager = nullptr;
    OffscreenDesktop* desktop = nullptr;
    std::vector<std::string> log;
    void Note(const std::string& what) { log.push_back(std::to_string((desktop->Now() - T0) / 1ms) + " " + what); }
};

void ANext(Recorder& r) {
    r.Note("A.Next");
    r.manager->Show(B);
    r.Note("after Show B");
    r.manager->Unload(A);
}
void ABeep(Recorder& r) { r.Note("A.Beep"); }
void BClick(Recorder& r) {
    r.Note("B.Button");
    r.manager->Show(C);
    r.manager->Unload(B);
}
void BLabel(Recorder& r) { r.Note("B.Label"); }
void BLoad(Recorder& r) { r.Note("B.Load"); }
void CBack(Recorder& r) {
    r.Note("C.Back");
    r.manager->Unload(C);
    r.manager->Show(B);
}
void DLoad(Recorder& r) {
    r.Note("D.Load");
    r.manager->EndProgram();
}

constexpr EventBinding<Recorder> kRows[] = {
    {"A", "Next", ScreenEvent::Timer, ANext},    {"A", "Beep", ScreenEvent::Timer, ABeep},
    {"B", "Button", ScreenEvent::Click, BClick}, {"B", "Label", ScreenEvent::Click, BLabel},
    {"B", kTheScreen, ScreenEvent::Load, BLoad}, {"C", "Back", ScreenEvent::Timer, CBack},
    {"D", kTheScreen, ScreenEvent::Load, DLoad},
};
static_assert(BindingsAreSound(kRows, kTable));

// The manager over kTable on a desktop of its own, its handlers writing down what they did.
struct RecordedRun {
    OffscreenDesktop desktop;
    Recorder recorder;
    ScreenManager manager{desktop, kTable, DispatchFrom(std::span<const EventBinding<Recorder>>(kRows), recorder)};

    RecordedRun() {
        recorder.manager = &manager;
        recorder.desktop = &desktop;
    }
};

class ScreenManagerTest : public ::testing::Test, protected RecordedRun {
protected:
    void RunUntil(Milliseconds t) {
        desktop.SetHorizon(T0 + t);
        manager.RunUntilIdle();
    }
    WindowId Window(std::string_view screen) { return manager.WindowOf(screen).value(); }
    std::vector<std::string> Log() { return recorder.log; }
};

TEST_F(ScreenManagerTest, TimersTickOnTheirGridAndShowComesBeforeUnload) {
    manager.Start("A");
    RunUntil(1000ms);
    // Next at 200 shows B (B's Load runs inside that Show) before A goes; Beep's
    // tick at 300 never comes because A is unloaded at 200.
    EXPECT_EQ(Log(), (std::vector<std::string>{"200 A.Next", "200 B.Load", "200 after Show B"}));
    EXPECT_EQ(manager.LoadedScreens(), (std::vector<std::string_view>{"B"}));
    EXPECT_FALSE(manager.Ended());
}

TEST(ScreenManagerTimers, PeriodicTicksKeepTheGridAndMissedTicksAreNotMadeUp) {
    static constexpr ControlDef controls[] = {{.kind = Timer, .name = "T", .Interval = 100}};
    static constexpr ScreenDef S{.name = "S",
                                 .BorderStyle = Border::None,
                                 .Icon = nullptr,
                                 .ClientWidth = 150,
                                 .ClientHeight = 150,
                                 .controls = controls};
    static constexpr std::array<const ScreenDef*, 1> table{&S};
    std::vector<long> ticks;
    OffscreenDesktop d;
    ScreenManager m(d, table, [&](std::string_view, std::string_view, ScreenEvent event) {
        if (event != ScreenEvent::Timer) return;
        ticks.push_back((d.Now() - T0) / 1ms);
        if (ticks.size() == 3) d.Spend(430ms);  // a handler busy past three more ticks
    });
    m.Start("S");
    d.SetHorizon(T0 + 850ms);
    m.RunUntilIdle();
    // The tick due at 400 waited until 730; 500, 600 and 700 were dropped; the
    // grid stayed on multiples of 100.
    EXPECT_EQ(ticks, (std::vector<long>{100, 200, 300, 730, 800}));
}

TEST_F(ScreenManagerTest, ButtonClickSpaceAndEnterRaiseClick) {
    manager.Start("B");
    const WindowId w = Window("B");
    // The button (10,10 50x20) lies above the label: a click in it is the button's.
    desktop.Click(w, 12, 12);
    RunUntil(0ms);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 B.Load", "0 B.Button"}));
    EXPECT_TRUE(manager.IsLoaded("C"));
    EXPECT_FALSE(manager.IsLoaded("B"));

    RunUntil(700ms);  // C's timer unloads C and shows B afresh
    ASSERT_TRUE(manager.IsLoaded("B"));
    desktop.PressKey(Window("B"), Key::Space);
    RunUntil(700ms);
    EXPECT_TRUE(manager.IsLoaded("C"));
    RunUntil(1400ms);
    desktop.PressKey(Window("B"), Key::Enter);
    RunUntil(1400ms);
    EXPECT_TRUE(manager.IsLoaded("C"));
    EXPECT_EQ(std::ranges::count(recorder.log, "1400 B.Button"), 1);
}

TEST_F(ScreenManagerTest, ClicksCountOnlyWhenPressedAndReleasedOverTheSameControl) {
    manager.Start("B");
    const WindowId w = Window("B");
    auto post = [&](InputKind kind, int x, int y, PointerButton b = PointerButton::Left) {
        desktop.Post({.kind = kind, .window = w, .x = x, .y = y, .button = b});
    };
    post(InputKind::PointerPress, 12, 12);  // on the button
    post(InputKind::PointerMotion, 90, 90);
    post(InputKind::PointerRelease, 90, 90);  // released off it: no click
    post(InputKind::PointerPress, 90, 90, PointerButton::Right);
    post(InputKind::PointerRelease, 91, 91, PointerButton::Right);  // the label takes either button
    post(InputKind::PointerPress, 12, 12, PointerButton::Right);    // the button ignores the right one
    post(InputKind::PointerRelease, 12, 12, PointerButton::Right);
    post(InputKind::PointerPress, 90, 90, PointerButton::Middle);
    post(InputKind::PointerRelease, 90, 90, PointerButton::Middle);
    RunUntil(0ms);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 B.Load", "0 B.Label"}));
}

TEST_F(ScreenManagerTest, UnloadingItselfThenShowingKeepsTheProgramAlive) {
    manager.Start("C");
    const WindowId c = Window("C");
    RunUntil(700ms);
    EXPECT_EQ(Log(), (std::vector<std::string>{"700 C.Back", "700 B.Load"}));
    EXPECT_FALSE(manager.Ended());
    EXPECT_EQ(manager.LoadedScreens(), (std::vector<std::string_view>{"B"}));
    // C's window, its screen gone, makes way for B's as in every other move:
    // it is destroyed only once B's is shown.
    std::vector<std::pair<OffscreenDesktop::Op, WindowId>> moves;
    for (const auto& e : desktop.Log())
        if (e.op != OffscreenDesktop::Op::Present) moves.emplace_back(e.op, e.window);
    using enum OffscreenDesktop::Op;
    EXPECT_EQ(moves, (std::vector<std::pair<OffscreenDesktop::Op, WindowId>>{
                         {Create, c}, {Show, c}, {Create, Window("B")}, {Show, Window("B")}, {Destroy, c}}));
}

TEST_F(ScreenManagerTest, ShowOfALoadedScreenDoesNotLoadAgainAndUnloadOfAnUnloadedOneDoesNothing) {
    manager.Start("B");
    const WindowId w = Window("B");
    manager.Show(B);
    manager.Unload(A);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 B.Load"}));
    EXPECT_EQ(Window("B"), w);
    EXPECT_EQ(desktop.Windows().size(), 1u);
}

TEST_F(ScreenManagerTest, AScreenShownAgainIsBuiltAfreshWithItsTimersFromZero) {
    manager.Start("C");
    RunUntil(700ms);                     // C.Back: B shown
    desktop.Click(Window("B"), 12, 12);  // C loaded afresh at 700
    RunUntil(1399ms);
    EXPECT_TRUE(manager.IsLoaded("C"));
    RunUntil(1400ms);  // 700 ms after the new load, not on the old grid
    EXPECT_EQ(Log().back(), "1400 B.Load");
    EXPECT_EQ(std::ranges::count(recorder.log, "1400 C.Back"), 1);
}

TEST_F(ScreenManagerTest, ATickAndACloseRequestPendingTogetherDeliverOnlyTheFirst) {
    // The close request arrives at 700 exactly as C's tick falls due; the tick
    // came first, unloads C, and the request is never delivered to it.
    manager.Start("C");
    desktop.Post({.kind = InputKind::CloseRequest, .window = Window("C"), .time = T0 + 700ms});
    RunUntil(700ms);
    EXPECT_EQ(Log(), (std::vector<std::string>{"700 C.Back", "700 B.Load"}));
    EXPECT_TRUE(manager.IsLoaded("B"));
    EXPECT_FALSE(manager.Ended());
}

TEST_F(ScreenManagerTest, CloseRequestUnloadsAndTheExitRuleEndsTheProgram) {
    for (std::string_view screen : {"A", "B", "C"}) {
        RecordedRun run;
        run.manager.Start(screen);
        run.desktop.RequestClose(run.manager.WindowOf(screen).value());
        run.desktop.SetHorizon(T0 + 5s);
        EXPECT_EQ(run.manager.RunUntilIdle(), ScreenManager::StepResult::Ended) << screen;
        EXPECT_EQ(run.manager.ExitStatus(), 0);
        EXPECT_TRUE(run.desktop.Windows().empty());
        EXPECT_TRUE(run.manager.LoadedScreens().empty());
        EXPECT_EQ(run.recorder.log.size(), screen == "B" ? 1u : 0u) << "no handler runs after a close";
    }
}

TEST_F(ScreenManagerTest, EndProgramInsideALoadHandlerEndsTheShowThatRanIt) {
    manager.Start("D");
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 D.Load"}));
    EXPECT_TRUE(manager.Ended());
    EXPECT_TRUE(desktop.Windows().empty());
}

TEST(ScreenManagerEnd, NothingAHandlerAsksAfterEndProgramIsDoneAndPendingWorkIsDropped) {
    OffscreenDesktop d;
    static constexpr ControlDef controls[] = {
        {.kind = Timer, .name = "Tick", .Interval = 100},
        {.kind = CommandButton, .name = "OK", .Left = 0, .Top = 0, .Width = 300, .Height = 300},
    };
    static constexpr ScreenDef S{.name = "S",
                                 .BorderStyle = Border::None,
                                 .Icon = nullptr,
                                 .ClientWidth = 300,
                                 .ClientHeight = 300,
                                 .controls = controls};
    static constexpr std::array<const ScreenDef*, 1> table{&S};
    int ticks = 0;
    std::unique_ptr<ScreenManager> m;
    m = std::make_unique<ScreenManager>(d, table, [&](std::string_view, std::string_view source, ScreenEvent) {
        if (source == "Tick") ++ticks;
        if (source == "OK") {
            m->EndProgram();
            m->Show(S);
        }
    });
    m->Start("S");
    d.Click(m->WindowOf("S").value(), 5, 5);
    d.Post({.kind = InputKind::KeyDown, .window = 1, .key = Key::Enter});
    d.SetHorizon(T0 + 1s);
    EXPECT_EQ(m->RunUntilIdle(), ScreenManager::StepResult::Ended);
    EXPECT_EQ(std::ranges::count(d.Log(), OffscreenDesktop::Op::Create, &OffscreenDesktop::LogEntry::op), 1)
        << "a window was made after the end";
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(d.Windows().empty());
    EXPECT_EQ(m->ExitStatus(), 0);
    EXPECT_EQ(m->Step(), ScreenManager::StepResult::Ended);
}

TEST(ScreenManagerFailure, AWindowThatCannotBeCreatedEndsInAMessageBox) {
    RecordedRun run;
    run.desktop.FailCreatingWindows(1);  // A is created, B is refused
    run.manager.Start("A");
    run.desktop.SetHorizon(T0 + 1s);
    EXPECT_EQ(run.manager.RunUntilIdle(), ScreenManager::StepResult::Ended);
    // The handler runs on past the failed Show; the failure ends the program
    // once it returns.
    EXPECT_EQ(run.recorder.log, (std::vector<std::string>{"200 A.Next", "200 after Show B"}));
    ASSERT_TRUE(run.manager.FailureMessage());
    EXPECT_NE(run.manager.FailureMessage()->find("B"), std::string::npos);
    EXPECT_NE(run.manager.ExitStatus(), 0);
    EXPECT_TRUE(run.desktop.Windows().empty());
}

TEST(ScreenManagerFailure, TheStartScreenFailingEndsInAMessageBoxToo) {
    OffscreenDesktop d;
    ScreenManager m(d, kTable, nullptr);
    d.FailCreatingWindows(0);
    m.Start("A");
    EXPECT_TRUE(m.Ended());
    EXPECT_NE(m.ExitStatus(), 0);
    EXPECT_TRUE(m.FailureMessage());
}

TEST(ScreenManagerWindows, WindowsGetTheFrameTitleAndSizeOfTheirScreen) {
    OffscreenDesktop d;
    ScreenManager m(d, kTable, nullptr);
    d.SetDpi(96);
    m.Start("B");
    m.Show(C);
    m.Show(A);
    const auto& b = *d.Find(m.WindowOf("B").value());
    const auto& c = *d.Find(m.WindowOf("C").value());
    const auto& a = *d.Find(m.WindowOf("A").value());
    EXPECT_EQ(b.request.frame, Frame::TitleBar);
    EXPECT_TRUE(b.request.closeBox && b.request.minimiseBox && b.request.maximiseBox);
    // No caption, no control box: a 1-pixel border it draws itself, in the
    // window frame colour, around its 100 x 100 client area.
    EXPECT_EQ(c.request.frame, Frame::Undecorated);
    EXPECT_EQ(c.request.width, 102);
    EXPECT_EQ(c.request.height, 102);
    const Bitmap& drawn = *ShownImage(d, m, "C");
    const std::uint32_t frame = OpaquePixel(SystemColours::Standard().rgb[kWindowFrame]);
    ASSERT_EQ(drawn.width, 102);
    for (const auto& [x, y] : {std::pair{0, 0}, {101, 0}, {0, 101}, {101, 101}, {50, 0}, {0, 50}, {101, 50}, {50, 101}})
        EXPECT_EQ(drawn.at(x, y), frame) << x << "," << y;
    EXPECT_EQ(drawn.at(1, 1), OpaquePixel(SystemColours::Standard().rgb[kButtonFace])) << "the client area inside";
    EXPECT_EQ(a.request.frame, Frame::Undecorated);
    EXPECT_EQ(a.request.width, 100);
    EXPECT_EQ(a.request.height, 100);
    EXPECT_EQ(b.request.title, "B");
    EXPECT_TRUE(a.visible && b.visible && c.visible);
}

// Run's set-up hook comes once the start screen is on the desktop and before
// anything is delivered, so it delays neither the first screen nor a tick;
// a start screen that ends the program at once never gets to it.
TEST_F(ScreenManagerTest, RunSetsUpOnceTheStartScreenIsUpAndBeforeAnyTick) {
    desktop.SetHorizon(T0 + 250ms);
    manager.Run("A", [&] {
        recorder.Note(manager.IsLoaded("A") && desktop.Find(Window("A"))->visible ? "set up, A shown" : "set up early");
    });
    EXPECT_EQ(Log(), (std::vector<std::string>{"0 set up, A shown", "200 A.Next", "200 B.Load", "200 after Show B"}));
}

TEST_F(ScreenManagerTest, RunDoesNotSetUpWhenTheStartScreenEndsTheProgram) {
    bool setUp = false;
    manager.Run("D", [&] { setUp = true; });
    EXPECT_FALSE(setUp);
    EXPECT_TRUE(manager.Ended());
}

// A button let go comes up once the click has been handled: a handler that
// moves on leaves its old screen to go without drawing it again (the press
// drew it down; nothing after the release), and one that stays shows the
// button up once it returns.
TEST_F(ScreenManagerTest, TheButtonComesUpAfterTheClickSoAScreenThatGoesIsNotDrawnAgain) {
    manager.Start("B");
    const WindowId b = Window("B");
    auto presentsOf = [&](WindowId w) {
        return std::ranges::count_if(
            desktop.Log(), [&](const auto& e) { return e.op == OffscreenDesktop::Op::Present && e.window == w; });
    };
    desktop.Post(
        {.kind = InputKind::PointerPress, .window = b, .x = 12, .y = 12, .button = PointerButton::Left, .time = T0});
    RunUntil(0ms);
    const auto afterPress = presentsOf(b);
    desktop.Post({.kind = InputKind::PointerRelease,
                  .window = b,
                  .x = 12,
                  .y = 12,
                  .button = PointerButton::Left,
                  .time = T0 + 10ms});
    RunUntil(10ms);
    ASSERT_TRUE(manager.IsLoaded("C"));
    EXPECT_EQ(presentsOf(b), afterPress);

    // Released off the button: no click, and the button is drawn up again.
    RunUntil(710ms);  // C's timer, 700 ms after the click, shows B afresh
    const WindowId again = Window("B");
    const Bitmap up = *ShownImage(desktop, manager, "B");
    desktop.Post({.kind = InputKind::PointerPress,
                  .window = again,
                  .x = 12,
                  .y = 12,
                  .button = PointerButton::Left,
                  .time = T0 + 715ms});
    desktop.Post({.kind = InputKind::PointerRelease,
                  .window = again,
                  .x = 90,
                  .y = 90,
                  .button = PointerButton::Left,
                  .time = T0 + 720ms});
    RunUntil(720ms);
    ASSERT_TRUE(manager.IsLoaded("B"));
    EXPECT_TRUE(desktop.Find(again)->image == up);
}

// The same table with B made ready while A is up, C while B is, B while C is.
constexpr FollowingScreen kFollowing[] = {{"A", "B"}, {"B", "C"}, {"C", "B"}};

struct RunWithScreensAhead {
    OffscreenDesktop desktop;
    Recorder recorder;
    ScreenManager manager{desktop,      kTable, DispatchFrom(std::span<const EventBinding<Recorder>>(kRows), recorder),
                          std::nullopt, {},     kFollowing};

    RunWithScreensAhead() {
        recorder.manager = &manager;
        recorder.desktop = &desktop;
    }
    void RunUntil(Milliseconds t) {
        desktop.SetHorizon(T0 + t);
        manager.RunUntilIdle();
    }
    // The one window of the desktop that is not the loaded screen's.
    std::optional<WindowId> Ahead() const {
        std::optional<WindowId> ahead;
        for (const auto& [id, window] : desktop.Windows())
            if (id != manager.WindowOf(manager.LoadedScreens().front())) ahead = id;
        return ahead;
    }
};

// B shown by A's tick at 200 ms; C made ready then, and shown by B's button
// at 1000 ms; B made ready again once C is up.
TEST(ScreenManagerAhead, AScreenMadeReadyIsLoadedOnlyWhenShownItsTimersAndLoadFromThen) {
    RunWithScreensAhead run;
    run.manager.Start("A");
    run.RunUntil(500ms);
    const std::optional<WindowId> c = run.Ahead();
    ASSERT_TRUE(c) << "no window made ahead";
    EXPECT_FALSE(run.desktop.Find(*c)->visible);
    EXPECT_EQ(run.manager.LoadedScreens(), std::vector<std::string_view>{"B"});
    EXPECT_EQ(run.manager.NextTick(), std::nullopt) << "a screen made ready ticks before it is loaded";

    run.desktop.Spend(500ms);
    run.desktop.Click(*run.manager.WindowOf("B"), 12, 12);
    run.RunUntil(1000ms);
    EXPECT_EQ(run.manager.WindowOf("C"), c);
    EXPECT_TRUE(run.desktop.Find(*c)->visible);
    EXPECT_EQ(run.manager.NextTick(), T0 + 1700ms);
    run.RunUntil(2000ms);
    // B's Load is raised as it is shown at 1700, not as it is made at 1000.
    EXPECT_EQ(run.recorder.log, (std::vector<std::string>{"200 A.Next", "200 B.Load", "200 after Show B",
                                                          "1000 B.Button", "1700 C.Back", "1700 B.Load"}));
}

// A change of density or colours between the making and the showing: the
// screen is shown as it looks now, not as it was made, whether or not the
// change was announced before the showing.
TEST(ScreenManagerAhead, AScreenMadeReadyBeforeTheDensityOrColoursChangedIsShownAsTheyAreNow) {
    const struct {
        const char* name;
        int dpi;
        std::uint32_t colour;
        bool announced;
    } cases[] = {
        {"density", 144, SystemColours::Standard().rgb[0], false},
        {"colours", 96, 0x123456, true},
        {"both", 120, 0x654321, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunWithScreensAhead run;
        run.manager.Start("A");
        run.RunUntil(500ms);
        const WindowId before = run.Ahead().value();
        const Bitmap madeAs = run.desktop.Find(before)->image;
        run.desktop.SetDpi(c.dpi);
        SystemColours colours = SystemColours::Standard();
        colours.rgb.fill(c.colour);
        run.desktop.SetColours(colours);
        if (c.announced) run.desktop.Post({.kind = InputKind::SchemeChanged, .time = run.desktop.Now()});
        run.RunUntil(600ms);
        run.desktop.Click(*run.manager.WindowOf("B"), TwipsToPixels(200, c.dpi), TwipsToPixels(200, c.dpi));
        run.RunUntil(1000ms);
        const WindowId shown = run.manager.WindowOf("C").value();
        EXPECT_FALSE(run.desktop.Find(before)) << "the window made before the change is still there";
        const Bitmap& image = run.desktop.Find(shown)->image;
        EXPECT_EQ((Size{image.width, image.height}), WindowPixels(C, c.dpi));
        if (c.colour != SystemColours::Standard().rgb[0]) {
            EXPECT_NE(image, madeAs);
        }
    }
}

TEST(ScreenManagerAhead, TheEndTakesTheScreenMadeReadyWithIt) {
    RunWithScreensAhead run;
    run.manager.Start("A");
    run.RunUntil(500ms);
    ASSERT_TRUE(run.Ahead());
    run.desktop.RequestClose(*run.manager.WindowOf("B"));
    run.RunUntil(600ms);
    EXPECT_TRUE(run.manager.Ended());
    EXPECT_TRUE(run.desktop.Windows().empty());
}

}  // namespace
}  // namespace vanishio
