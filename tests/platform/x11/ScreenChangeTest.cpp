// A change of screen as the desktop sees it, judged by the order of the X
// server's events from a second connection: the next window is on the
// display (it and its frame mapped) before anything of the old one goes,
// so the desktop never shows through between two screens. The last window
// going takes every other with it, as the program's end does.

#include <algorithm>
#include <cstdio>

#include "X11Fixture.h"

namespace vanishio::testing {
namespace {

struct Move {
    const char* what;
    WindowSpec from, to;
};

const Move kMoves[] = {
    {"splash to a title bar", Request("splash", 213, 300, Frame::Undecorated),
     Request("Directions", 345, 190, Frame::TitleBar, true)},
    {"title bar to title bar", Request("Directions", 345, 190, Frame::TitleBar, true),
     Request("Draw Six", 353, 143, Frame::TitleBar)},
    {"title bar to undecorated", Request("cards", 390, 123, Frame::TitleBar),
     Request("bordered", 310, 136, Frame::Undecorated)},
    {"undecorated to a title bar", Request("bordered", 310, 136, Frame::Undecorated),
     Request("farewell", 300, 160, Frame::TitleBar, true)},
};

// Where, in `changes`, the window came on the display (it and the window
// holding it mapped) and where it first went (either unmapped or destroyed).
struct Seen {
    std::optional<std::size_t> shownAt, goneAt;
};

Seen Judge(const std::vector<WindowChange>& changes, unsigned long client, unsigned long frame) {
    Seen seen;
    std::optional<std::size_t> clientMapped, frameMapped;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const WindowChange& c = changes[i];
        const bool ours = c.window == client || c.window == frame;
        if (!ours) continue;
        if (c.kind == WindowChange::Mapped) {
            if (c.window == client && !clientMapped) clientMapped = i;
            if (c.window == frame && !frameMapped) frameMapped = i;
        }
        if ((c.kind == WindowChange::Unmapped || c.kind == WindowChange::Destroyed) && !seen.goneAt) seen.goneAt = i;
    }
    if (clientMapped && (frame == client || frameMapped))
        seen.shownAt = std::max(*clientMapped, frameMapped.value_or(0));
    return seen;
}

TEST_F(FrameTest, InEveryMoveTheNextWindowIsOnTheDisplayBeforeTheOldOneGoes) {
    int inOrder = 0;
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.what);
        const WindowId old = Open(move.from);
        const unsigned long oldXid = Xid(old), oldFrame = observer->TopLevelOf(oldXid);
        observer->Watch(oldXid);
        observer->TakeChanges();

        // As a handler does it: the next screen shown, then the old one unloaded.
        const WindowId next = desktop->CreateWindow(move.to).value();
        const unsigned long nextXid = Xid(next);
        observer->Watch(nextXid);
        desktop->Present(next, Bitmap(move.to.width, move.to.height, OpaquePixel(0x808080)));
        EXPECT_TRUE(desktop->ShowWindow(next));
        desktop->DestroyWindow(old);
        ASSERT_TRUE(PumpUntil([&] { return !observer->Exists(oldXid) && observer->Viewable(nextXid); }));

        const auto changes = observer->TakeChanges();
        const Seen was = Judge(changes, oldXid, oldFrame);
        const Seen now = Judge(changes, nextXid, observer->TopLevelOf(nextXid));
        ASSERT_TRUE(was.goneAt && now.shownAt) << changes.size() << " changes seen";
        std::string seen;
        for (const WindowChange& c : changes)
            seen += " " +
                    std::string(c.window == oldXid || c.window == oldFrame ? "old"
                                : c.window == nextXid                      ? "next"
                                                                           : "other") +
                    ":" + "MUDR"[c.kind];
        EXPECT_LT(*now.shownAt, *was.goneAt) << "the old window went before the next was on the display:" << seen;
        inOrder += *now.shownAt < *was.goneAt;
        desktop->DestroyWindow(next);
        PumpUntil([&] { return !observer->Exists(nextXid); });
    }
    std::printf("%s: next window on the display before the old one went in %d of %zu moves\n",
                std::getenv("VANISHIO_WM") ? std::getenv("VANISHIO_WM") : "this desktop", inOrder, std::size(kMoves));
}

TEST_F(WindowTest, TheLastWindowGoingTakesEveryOtherWithItAtOnce) {
    const WindowId old = Open(kMoves[1].from);
    const WindowId next = desktop->CreateWindow(kMoves[1].to).value();
    const unsigned long oldXid = Xid(old), nextXid = Xid(next);
    EXPECT_TRUE(desktop->ShowWindow(next));
    desktop->DestroyWindow(old);
    desktop->DestroyWindow(next);  // the program ends before the next was mapped
    // The desktop is not read again: nothing is left waiting for it.
    EXPECT_TRUE(Eventually([&] { return !observer->Exists(oldXid) && !observer->Exists(nextXid); }, nullptr));
}

}  // namespace
}  // namespace vanishio::testing
