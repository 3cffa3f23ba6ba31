// A change of screen under a compositing manager (a stand-in on a server of
// the test's own, with no window manager): the old window goes only once the
// compositor has drawn the next one's first picture (its frame-drawn message
// where it lists one, else the second completed presentation of that
// picture), or at the bound; never before the next is mapped. The cases that
// wait for a signal set a bound far beyond any stall, so what releases the
// old window can only be the signal; the order is the server's, as the
// compositor's connection sees it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>

#include "platform/x11/X11Desktop.h"
#include "tests/support/Observer.h"
#include "tests/support/StandInCompositor.h"
#include "tests/support/TestDesktop.h"

namespace vanishio::testing {
namespace {

using namespace std::chrono_literals;

enum class Compositor { None, ListsFrameDrawn, PresentOnly };

struct Case {
    const char* what;
    Compositor compositor;
    Milliseconds bound;
    bool sendFrameDrawn;
    CompositorSaw::Kind releasedBy;  // what the old window's end follows
};

const Case kCases[] = {
    {"no compositor: once the next is mapped", Compositor::None, 1h, false, CompositorSaw::Mapped},
    {"frame drawn listed: after the message", Compositor::ListsFrameDrawn, 1h, true, CompositorSaw::FrameDrawnSent},
    {"frame drawn listed, never sent: at the bound", Compositor::ListsFrameDrawn, X11Desktop::kRetiringBound, false,
     CompositorSaw::Mapped},
    {"no frame drawn: after the presentations", Compositor::PresentOnly, 1h, false, CompositorSaw::Presented},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

WindowSpec Window(const char* title) {
    WindowSpec request;
    request.title = title;
    request.width = 200;
    request.height = 120;
    return request;
}

// Where in the log the last entry of `kind` for `window` before `end` stands.
std::optional<std::size_t> Before(const std::vector<CompositorSaw>& log, std::size_t end, CompositorSaw::Kind kind,
                                  unsigned long window) {
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < end && i < log.size(); ++i)
        if (log[i].kind == kind && log[i].window == window) at = i;
    return at;
}

class CompositorTest : public ::testing::TestWithParam<Case> {};

TEST_P(CompositorTest, TheOldWindowGoesOnlyOnceTheNextIsDrawn) {
    const Case& c = GetParam();
    TestDesktop server;
    ASSERT_TRUE(server.Ready());
    std::unique_ptr<StandInCompositor> compositor;
    if (c.compositor != Compositor::None) {
        compositor = StandInCompositor::Start(server.Name(), c.compositor == Compositor::ListsFrameDrawn);
        ASSERT_TRUE(compositor);
    }
    Observer* observer = &server.Look();
    X11Desktop desktop(server.Name().c_str(), c.bound);
    auto pump = [&] { (void)desktop.Wait(desktop.Now() + 5ms); };

    const WindowSpec first = Window("first"), second = Window("second");
    const WindowId old = desktop.CreateWindow(first).value();
    desktop.Present(old, Bitmap(first.width, first.height, OpaquePixel(0x336699)));
    EXPECT_TRUE(desktop.ShowWindow(old));
    const unsigned long oldXid = desktop.NativeWindow(old);
    ASSERT_TRUE(Eventually([&] { return observer->Viewable(oldXid); }, pump));

    const WindowId next = desktop.CreateWindow(second).value();
    const unsigned long nextXid = desktop.NativeWindow(next);
    if (compositor) {
        compositor->Watch(oldXid);
        compositor->Watch(nextXid);
    }
    desktop.Present(next, Bitmap(second.width, second.height, OpaquePixel(0x808080)));
    EXPECT_TRUE(desktop.ShowWindow(next));
    desktop.DestroyWindow(old);

    if (c.sendFrameDrawn) {
        // The frame is marked done once the window is mapped; until the
        // message, the old window stays however long that takes.
        ASSERT_TRUE(Eventually([&] { return compositor->FirstFrameDone(nextXid); }, pump));
        for (int i = 0; i < 20; ++i) pump();
        ASSERT_TRUE(observer->Exists(oldXid)) << "the old window went before the next was drawn";
        ASSERT_TRUE(compositor->SendFrameDrawn(nextXid));
    }
    ASSERT_TRUE(Eventually([&] { return !observer->Exists(oldXid); }, pump));
    if (!compositor) return;  // no one but the observer to see the order: it went, the next mapped first

    const auto log = compositor->Log();
    const auto gone = std::ranges::find_if(
        log, [&](const CompositorSaw& s) { return s.kind == CompositorSaw::Destroyed && s.window == oldXid; });
    ASSERT_NE(gone, log.end());
    const auto end = static_cast<std::size_t>(gone - log.begin());
    EXPECT_TRUE(Before(log, end, CompositorSaw::Mapped, nextXid)) << "the old window went before the next was mapped";
    if (c.releasedBy == CompositorSaw::Presented) {
        const auto presented = std::ranges::count_if(log.begin(), gone, [&](const CompositorSaw& s) {
            return s.kind == CompositorSaw::Presented && s.window == nextXid;
        });
        EXPECT_GE(presented, 2) << "the old window went before the next one's picture was presented twice";
    } else {
        EXPECT_TRUE(Before(log, end, c.releasedBy, nextXid));
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, CompositorTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.what;
    std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
    return name;
});

}  // namespace
}  // namespace vanishio::testing
