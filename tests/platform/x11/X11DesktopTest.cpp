// The X11 desktop on a real display with a window manager, looked at from a
// second connection: what the window manager is told and does with it, what
// the user's real input turns into, and how Wait keeps time.

#include <algorithm>
#include <thread>

#include "X11Fixture.h"
#include "platform/x11/WindowHints.h"

namespace vanishio::testing {
namespace {

struct ScreenCase {
    const char* title;
    int width, height;
    Frame frame;
    bool closeBox;
};

// The kinds of window the trick shows, at their sizes.
constexpr ScreenCase kScreens[] = {
    {"     Vanishio v1.0", 213, 300, Frame::Undecorated, false},
    {"                         Directions", 345, 190, Frame::TitleBar, true},
    {"                                     Draw Six", 353, 143, Frame::TitleBar, false},
    {"", 310, 136, Frame::Undecorated, false},  // the farewell, which draws its own 1-pixel border
};

TEST_F(FrameTest, EachWindowHasItsExactClientSizeFrameTitleAndPlace) {
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(std::string("window \"") + c.title + "\"");
        const WindowSpec request = Request(c.title, c.width, c.height, c.frame, c.closeBox);
        const WindowId id = Open(request);
        const unsigned long xid = Xid(id);

        const Rect g = observer->ClientGeometry(xid);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_TRUE(Centred(xid)) << "client at " << g.x << "," << g.y;

        EXPECT_EQ(observer->Text(xid, "WM_NAME"), c.title);
        EXPECT_EQ(observer->Text(xid, "_NET_WM_NAME"), c.title);
        EXPECT_EQ(observer->Text(xid, "WM_CLASS"), std::string("vanishio\0Vanishio\0", 18));

        const x11::MotifHints motif = x11::MotifHintsFor(request);
        EXPECT_EQ(observer->Cardinals(xid, "_MOTIF_WM_HINTS"),
                  (std::vector<unsigned long>{motif.flags, motif.functions, motif.decorations, 0, 0}));

        const auto hints = observer->NormalHints(xid);
        ASSERT_TRUE(hints);
        EXPECT_EQ(hints->minWidth, c.width);
        EXPECT_EQ(hints->maxWidth, c.width);
        EXPECT_EQ(hints->minHeight, c.height);
        EXPECT_EQ(hints->maxHeight, c.height);
        EXPECT_TRUE(hints->flags & (1L << 0)) << "USPosition";

        if (managed) {
            // Some window managers announce no frame for an undecorated window.
            const FrameExtents f = observer->FrameExtents(xid).value_or(FrameExtents{});
            switch (c.frame) {
            case Frame::Undecorated: EXPECT_EQ(f, FrameExtents{}); break;
            case Frame::TitleBar:
                EXPECT_GT(f.top, f.bottom + 8) << "a title bar above the client area";
                EXPECT_EQ(f.left, f.right);
                break;
            }
        }
        desktop->DestroyWindow(id);
    }
}

TEST_F(X11Test, WindowIconCarriesEveryImageOrIsAbsent) {
    WindowSpec request = Request("icon", 100, 50, Frame::TitleBar, true);
    request.icons = {Bitmap(32, 32, OpaquePixel(0xFF0000)), Bitmap(16, 16, 0x80400000)};
    const WindowId withIcon = Open(request);
    const auto icon = observer->Cardinals(Xid(withIcon), "_NET_WM_ICON");
    ASSERT_EQ(icon.size(), 2 + 32 * 32 + 2 + 16 * 16u);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    EXPECT_EQ(icon[2], 0xFFFF0000u);
    EXPECT_EQ(icon[2 + 32 * 32], 16u);
    EXPECT_EQ(icon[2 + 32 * 32 + 2], 0x80800000u) << "straight alpha, as the property wants";

    // Looked at before it is mapped: the window manager may give a window
    // without an icon one of its own.
    const WindowId without = desktop->CreateWindow(Request("no icon", 100, 50, Frame::TitleBar, true)).value();
    EXPECT_TRUE(observer->Cardinals(Xid(without), "_NET_WM_ICON").empty());
}

TEST_F(WindowTest, ShownWindowBecomesActiveAlsoWhenATimerShowsIt) {
    if (!managed) GTEST_SKIP() << "needs a window manager";
    WindowId current = Open(Request("first", 200, 100, Frame::Undecorated));
    EXPECT_EQ(observer->ActiveWindow(), Xid(current));
    // As a timer handler does: no user input for a while, then the next
    // window is shown and the old one goes.
    for (const ScreenCase& c : kScreens) {
        PumpFor(300ms);
        const WindowId next = Show(Request(c.title, c.width, c.height, c.frame, c.closeBox), OpaquePixel(0x808080));
        desktop->DestroyWindow(current);
        current = next;
        EXPECT_TRUE(PumpUntil([&] { return observer->ActiveWindow() == Xid(current); })) << c.title;
        EXPECT_TRUE(PumpUntil([&] { return observer->FocusedWindow() == Xid(current); })) << c.title;
    }
}

// The next screen made ready while the user looks at this one: its window
// was made before the click it is shown for, and is shown with a time no
// older than the click, so that focus-stealing prevention lets it in.
TEST_F(WindowTest, AWindowMadeBeforeTheClickItIsShownForTakesTheClicksTime) {
    const WindowId current = Open(Request("first", 300, 200, Frame::TitleBar, true));
    const WindowSpec request = Request("made ahead", 200, 100, Frame::TitleBar, true);
    const WindowId ahead = desktop->CreateWindow(request).value();
    desktop->Present(ahead, Bitmap(request.width, request.height, OpaquePixel(0x808080)));
    const unsigned long made = observer->ServerTime();
    ASSERT_TRUE(Eventually([&] { return observer->ServerTime() != made; }));

    const Rect g = observer->ClientGeometry(Xid(current));
    events.clear();
    observer->ClickAt(g.x + 10, g.y + 10);
    ASSERT_TRUE(Next(InputKind::PointerRelease));
    ASSERT_TRUE(desktop->ShowWindow(ahead));
    desktop->DestroyWindow(current);
    // The observer's question may reach the server before the desktop's
    // requests: the time is set only when the window is shown.
    std::vector<unsigned long> userTime;
    Eventually([&] {
        userTime = observer->Cardinals(Xid(ahead), "_NET_WM_USER_TIME");
        return !userTime.empty();
    });
    ASSERT_EQ(userTime.size(), 1u);
    EXPECT_GT(userTime[0], made) << "shown with the time of its making";
    if (managed) {
        EXPECT_TRUE(PumpUntil([&] { return observer->ActiveWindow() == Xid(ahead); }));
    }
}

TEST_F(WindowTest, FocusMovesWithTheActiveWindow) {
    const WindowId a = Open(Request("a", 120, 80, Frame::TitleBar));
    ASSERT_TRUE(Next(InputKind::Activated));
    const WindowId b = Open(Request("b", 120, 80, Frame::TitleBar));
    const auto out = Next(InputKind::Deactivated);
    const auto in = Next(InputKind::Activated);
    ASSERT_TRUE(out && in);
    EXPECT_EQ(out->window, a);
    EXPECT_EQ(in->window, b);
}

TEST_F(WindowTest, RealClicksArriveAsPressAndReleaseAtClientCoordinates) {
    const WindowId id = Open(Request("click", 300, 200, Frame::TitleBar, true));
    const Rect g = observer->ClientGeometry(Xid(id));
    const struct {
        int button;
        PointerButton expected;
        int x, y;
    } cases[] = {
        {1, PointerButton::Left, 17, 29},
        {3, PointerButton::Right, 0, 0},
        {2, PointerButton::Middle, 299, 199},
        {4, PointerButton::Other, 150, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        events.clear();
        observer->ClickAt(g.x + c.x, g.y + c.y, c.button);
        const auto press = Next(InputKind::PointerPress);
        const auto release = Next(InputKind::PointerRelease);
        ASSERT_TRUE(press && release);
        for (const InputEvent& e : {*press, *release}) {
            EXPECT_EQ(e.window, id);
            EXPECT_EQ(e.button, c.expected);
            EXPECT_EQ(e.x, c.x);
            EXPECT_EQ(e.y, c.y);
        }
        EXPECT_LE(press->time, release->time);
    }
}

TEST_F(X11Test, MotionIsReportedOnlyWhileAButtonIsHeld) {
    const WindowId id = Open(Request("motion", 300, 200, Frame::Undecorated));
    const Rect g = observer->ClientGeometry(Xid(id));
    events.clear();
    observer->MovePointer(g.x + 10, g.y + 10);
    observer->MovePointer(g.x + 20, g.y + 20);
    observer->Button(1, true);
    observer->MovePointer(g.x + 40, g.y + 50);
    ASSERT_TRUE(PumpUntil([&] { return std::ranges::count(events, InputKind::PointerMotion, &InputEvent::kind) > 0; }));
    observer->Button(1, false);
    // The server reports in the order it was given: the moves before the
    // press would come before it.
    const auto press = std::ranges::find(events, InputKind::PointerPress, &InputEvent::kind);
    const auto motion = std::ranges::find(events, InputKind::PointerMotion, &InputEvent::kind);
    ASSERT_NE(press, events.end());
    EXPECT_LT(press, motion) << "motion reported with no button held";
    EXPECT_EQ(std::ranges::count(events, InputKind::PointerMotion, &InputEvent::kind), 1);
    EXPECT_EQ(motion->x, 40);
    EXPECT_EQ(motion->y, 50);
}

TEST_F(X11Test, KeysArriveAsSpaceEnterOrOther) {
    const WindowId id = Open(Request("keys", 200, 100, Frame::TitleBar, true));
    const struct {
        const char* keysym;
        Key key;
    } cases[] = {{"space", Key::Space}, {"Return", Key::Enter}, {"KP_Enter", Key::Enter}, {"a", Key::Other}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        observer->TapKey(c.keysym);
        const auto press = Next(InputKind::KeyDown);
        const auto release = Next(InputKind::KeyUp);
        ASSERT_TRUE(press && release);
        EXPECT_EQ(press->key, c.key);
        EXPECT_EQ(release->key, c.key);
        EXPECT_EQ(press->window, id);
    }
}

TEST_F(X11Test, HeldSpaceIsOnePressAndOneReleaseWhateverTheAutoRepeat) {
    Open(Request("repeat", 200, 100, Frame::TitleBar, true));
    events.clear();
    observer->Key("space", true);
    PumpFor(1200ms);  // held past the auto-repeat delay, so the server repeats it
    observer->Key("space", false);
    observer->TapKey("a");  // comes after everything the held Space brought
    EXPECT_EQ(KeysBeforeAnOtherKeyUp(InputKind::KeyDown, Key::Space), 1);
    EXPECT_EQ(KeysBeforeAnOtherKeyUp(InputKind::KeyUp, Key::Space), 1);
}

// A key let go and struck again within one millisecond of the server's
// clock, as a fast hand or a test's fake keyboard does, is pressed twice: a
// release and a press of the same time are an auto-repeat only where the
// server cannot send repeats as presses alone.
TEST_F(X11Test, AKeyStruckAgainWithinAMillisecondIsPressedTwice) {
    const WindowId id = Open(Request("twice", 200, 100, Frame::TitleBar, true));
    events.clear();
    const unsigned long t = observer->ServerTime();
    observer->SendKey(Xid(id), "Return", true, t);
    observer->SendKey(Xid(id), "Return", false, t + 1);
    observer->SendKey(Xid(id), "Return", true, t + 1);
    observer->SendKey(Xid(id), "Return", false, t + 2);
    observer->SendKey(Xid(id), "a", true, t + 3);  // comes after everything of Return
    observer->SendKey(Xid(id), "a", false, t + 4);
    EXPECT_EQ(KeysBeforeAnOtherKeyUp(InputKind::KeyDown, Key::Enter), 2);
    EXPECT_EQ(KeysBeforeAnOtherKeyUp(InputKind::KeyUp, Key::Enter), 2);
}

TEST_F(WindowTest, WindowManagersCloseRequestArrives) {
    if (!managed) GTEST_SKIP() << "needs a window manager";
    const WindowId id = Open(Request("close me", 200, 100, Frame::TitleBar, true));
    observer->RequestClose(Xid(id));
    const auto close = Next(InputKind::CloseRequest);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->window, id);
    // The request does not destroy anything by itself.
    EXPECT_TRUE(observer->Viewable(Xid(id)));
}

TEST_F(X11Test, WindowManagersPingIsAnswered) {
    const WindowId id = Open(Request("ping", 100, 50, Frame::TitleBar, true));
    observer->Ping(Xid(id), 4242);
    EXPECT_TRUE(PumpUntil([&] { return observer->PingAnswered(Xid(id), 4242); }));
    EXPECT_EQ(std::ranges::count(events, InputKind::CloseRequest, &InputEvent::kind), 0);
}

TEST_F(X11Test, InputForAWindowDestroyedBeforeItIsReadIsDropped) {
    const WindowId id = Open(Request("gone", 200, 100, Frame::Undecorated));
    const Rect g = observer->ClientGeometry(Xid(id));
    // A smaller window in the middle, clicked after: once its click is in,
    // so is everything the server had for the first.
    const WindowId after = Open(Request("after", 40, 20, Frame::Undecorated));
    const Rect a = observer->ClientGeometry(Xid(after));
    const unsigned long goneXid = Xid(id);
    events.clear();
    observer->ClickAt(g.x + 5, g.y + 5);
    desktop->DestroyWindow(id);
    // Gone for the server too, so the second click cannot land on it (the
    // desktop may keep it up until it has seen the other window mapped).
    ASSERT_TRUE(PumpUntil([&] { return !observer->Exists(goneXid); }));
    // The window manager may hold the pointer while it deals with the first
    // click (its focus grab); the second is sent again until one is in.
    auto afterClicked = [&] {
        return std::ranges::any_of(
            events, [&](const InputEvent& e) { return e.kind == InputKind::PointerRelease && e.window == after; });
    };
    ASSERT_TRUE(Eventually(
        [&] {
            observer->ClickAt(a.x + 5, a.y + 5);
            return PumpUntil(afterClicked, 1000ms);
        },
        nullptr));
    EXPECT_EQ(std::ranges::count(events, id, &InputEvent::window), 0);
}

TEST_F(X11Test, PresentedImageIsShownAndRepaintedByTheServerAlone) {
    const int w = 120, h = 60;
    Bitmap image(w, h, OpaquePixel(0xFF0000));
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) image.at(x, y) = OpaquePixel(0x0000FF);
    const WindowId id = Show(Request("pixels", w, h, Frame::Undecorated), image);
    const unsigned long xid = Xid(id);
    ASSERT_TRUE(PumpUntil([&] { return observer->Viewable(xid) && Centred(xid); }));
    const Rect g = observer->ClientGeometry(xid);
    auto left = [&] { return observer->PixelAt(g.x + 3, g.y + h / 2); };
    auto right = [&] { return observer->PixelAt(g.x + w - 4, g.y + h / 2); };
    EXPECT_TRUE(Eventually([&] { return left() == 0xFF0000 && right() == 0x0000FF; }, nullptr));

    // Covered and uncovered while the program does not read its connection:
    // the server repaints from the background pixmap.
    const unsigned long cover = observer->Cover(g.x, g.y, w, h);
    EXPECT_TRUE(Eventually([&] { return left() == 0x00FF00; }, nullptr));
    observer->Uncover(cover);
    EXPECT_TRUE(Eventually([&] { return left() == 0xFF0000 && right() == 0x0000FF; }, nullptr));

    desktop->Present(id, Bitmap(w, h, OpaquePixel(0x00FFFF)));
    EXPECT_TRUE(Eventually([&] { return left() == 0x00FFFF && right() == 0x00FFFF; }, nullptr));
}

// Whatever the depth of the screen (16 and 30 bits under their own Xvfb),
// every colour comes out as near as its channels' width allows.
TEST_F(X11Test, ColoursComeOutOnTheScreensVisualAsNearAsItsDepthAllows) {
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
                                     0xC0C0C0, 0x808080, 0x336699, 0x010203};
    constexpr int kStripe = 12, kHeight = 20;
    const int w = kStripe * static_cast<int>(std::size(colours));
    Bitmap image(w, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < w; ++x) image.at(x, y) = OpaquePixel(colours[x / kStripe]);
    const unsigned long xid = Xid(Show(Request("depth", w, kHeight, Frame::Undecorated), image));
    ASSERT_TRUE(PumpUntil([&] { return observer->Viewable(xid) && Centred(xid); }));
    const Rect g = observer->ClientGeometry(xid);
    // Half a level of the narrowest channel (5 bits at depth 16), read back.
    const int tolerance = observer->ScreenDepth() >= 24 ? 0 : 5;
    auto near = [&](std::uint32_t got, std::uint32_t want) {
        for (const int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
                tolerance)
                return false;
        return true;
    };
    // Every stripe read back until all come out right, or the wait is a hang.
    std::vector<std::uint32_t> got(std::size(colours));
    Eventually(
        [&] {
            bool all = true;
            for (std::size_t i = 0; i < std::size(colours); ++i) {
                got[i] = observer->PixelAt(g.x + static_cast<int>(i) * kStripe + kStripe / 2, g.y + kHeight / 2);
                all = all && near(got[i], colours[i]);
            }
            return all;
        },
        nullptr);
    int worst = 0;
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        EXPECT_TRUE(near(got[i], colours[i])) << std::hex << "0x" << colours[i] << " came out as 0x" << got[i]
                                              << " at depth " << std::dec << observer->ScreenDepth();
        for (const int shift : {16, 8, 0})
            worst = std::max(worst, std::abs(static_cast<int>((got[i] >> shift) & 0xFF) -
                                             static_cast<int>((colours[i] >> shift) & 0xFF)));
    }
    std::printf("depth %d: %zu colours, the largest channel error %d of 255\n", observer->ScreenDepth(),
                std::size(colours), worst);
}

// A launch's id is the program's own: nothing it starts may inherit it.
TEST_F(X11Test, TheLaunchersStartupIdIsTakenOutOfTheEnvironment) {
    ::setenv("DESKTOP_STARTUP_ID", "launcher-2_TIME0", 1);
    const X11Desktop launched;
    EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);
}

TEST_F(X11Test, ResourceChangesAreReportedWithTheNewDensityAndColours) {
    const std::string before = observer->Text(observer->Root(), "RESOURCE_MANAGER");
    observer->SetRootResources("Xft.dpi: 120\nVanishio.systemColour9: #FF8000\n");
    const auto changed = Next(InputKind::SchemeChanged);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->window, 0u);
    EXPECT_EQ(desktop->Dpi(), 120);
    EXPECT_EQ(desktop->Colours().rgb[kCaptionText], 0xFF8000u);
    EXPECT_EQ(desktop->Colours().rgb[kButtonFace], SystemColours::Standard().rgb[kButtonFace]);

    observer->SetRootResources(before);
    ASSERT_TRUE(Next(InputKind::SchemeChanged));
    EXPECT_EQ(desktop->Colours(), x11::ParseDesktopResources(before).colours);
}

TEST_F(X11Test, WindowTheServerRefusesIsAnErrorAndTheDesktopGoesOn) {
    // Property data past the largest request the server takes.
    WindowSpec huge = Request("huge icon", 100, 100, Frame::TitleBar, true);
    huge.icons = {Bitmap(2100, 2100, OpaquePixel(0))};
    EXPECT_FALSE(desktop->CreateWindow(huge));
    EXPECT_FALSE(desktop->CreateWindow(Request("empty", 0, 100, Frame::Undecorated)));
    EXPECT_FALSE(desktop->CreateWindow(Request("too wide", 70000, 100, Frame::Undecorated)));
    // Sides X takes, but an image past what Xlib addresses (4 x 30000 x 30000 bytes).
    EXPECT_FALSE(desktop->CreateWindow(Request("too large", 30000, 30000, Frame::Undecorated)));
    const WindowId ok = Open(Request("after", 100, 100, Frame::Undecorated));
    EXPECT_TRUE(observer->Viewable(Xid(ok)));
}

TEST_F(X11Test, WaitWakesOnItsDeadlineAndNeverBefore) {
    // A deadline already past returns at once.
    EXPECT_TRUE(std::holds_alternative<DeadlineReached>(desktop->Wait(desktop->Now() - 1s)));

    // How late it wakes is the machine's business (bench/ measures it);
    // that it wakes, and never early, is the desktop's.
    for (int woken = 0; woken < 300;) {
        const TimePoint deadline = desktop->Now() + 4ms;
        const Wakeup wakeup = desktop->Wait(deadline);
        if (!std::holds_alternative<DeadlineReached>(wakeup)) continue;  // stray input from an earlier test
        ASSERT_GE(desktop->Now(), deadline) << "woke before its deadline";
        ++woken;
    }
}

// AwaitOnScreen comes back once the window manager has put the window on the
// display (without waiting out its timeout for one already there or one not
// shown at all), and leaves the input that came meanwhile for Wait.
TEST_F(X11Test, AwaitOnScreenReturnsOnceTheWindowIsOnTheDisplayAndKeepsInput) {
    const WindowSpec request = Request("await", 200, 100, Frame::TitleBar, true);
    const WindowId id = Show(request);
    desktop->AwaitOnScreen(id, kPatience);
    EXPECT_TRUE(observer->Viewable(Xid(id)));

    const auto before = desktop->Now();
    desktop->AwaitOnScreen(id, kPatience);
    EXPECT_LT(desktop->Now() - before, kPatience) << "waited out its timeout for a window already there";

    const WindowId hidden = desktop->CreateWindow(Request("hidden", 100, 100, Frame::TitleBar)).value();
    const auto start = desktop->Now();
    desktop->AwaitOnScreen(hidden, kPatience);
    EXPECT_LT(desktop->Now() - start, kPatience) << "waited out its timeout for a window never shown";

    const Rect g = observer->ClientGeometry(Xid(id));
    events.clear();
    observer->ClickAt(g.x + 10, g.y + 10, 1);
    desktop->AwaitOnScreen(id, std::chrono::milliseconds(100));
    EXPECT_TRUE(Next(InputKind::PointerPress));
    EXPECT_TRUE(Next(InputKind::PointerRelease));
}

}  // namespace
}  // namespace vanishio::testing
