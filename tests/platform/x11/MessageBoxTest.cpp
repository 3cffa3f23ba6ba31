// The message box a failed screen ends the program with, on the real
// display: the screen manager runs it until the user dismisses it, so the
// user here is a second thread with a connection of its own.

#include <thread>

#include "X11Fixture.h"
#include "runtime/ScreenManager.h"

namespace vanishio::testing {
namespace {

constexpr char kTitle[] = "Vanishio";

// A splash whose picture is damaged: loading it fails with a message long
// enough to wrap.
constexpr std::uint8_t kNotAJpeg[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
constexpr PictureAsset kDamaged{"splashPicture", PictureFormat::Jpeg, kNotAJpeg};
constexpr ControlDef kImage[] = {
    {.kind = ControlKind::Image, .name = "Image1", .Width = 3195, .Height = 4500, .Picture = &kDamaged}};
constexpr ScreenDef kFlash{.name = "frmFlash",
                           .BorderStyle = Border::None,
                           .Icon = nullptr,
                           .ClientWidth = 3195,
                           .ClientHeight = 4500,
                           .controls = kImage};
constexpr const ScreenDef* kScreens[] = {&kFlash};

// Starts `screen`, which fails; returns once the message box is dismissed.
void FailStarting(Desktop& desktop, std::string_view screen) {
    ScreenManager manager(desktop, kScreens, nullptr);
    manager.Start(screen);
    EXPECT_TRUE(manager.Ended());
    EXPECT_EQ(manager.ExitStatus(), 1);
}

// The message box once it is up (and active, where a window manager runs).
unsigned long AwaitBox(Observer& user, bool managed) {
    const unsigned long box = user.WindowTitled(kTitle);
    if (!box || !Eventually([&] { return !managed || user.ActiveWindow() == box; }, nullptr)) return 0;
    return box;
}

enum class Dismiss { Enter, Space, ClickOk, CloseBox };

class MessageBoxTest : public X11Test, public ::testing::WithParamInterface<Dismiss> {};

TEST_P(MessageBoxTest, IsCentredWrappedAndReturnsOnceDismissed) {
    if (GetParam() == Dismiss::CloseBox && !managed) GTEST_SKIP() << "only a window manager sends close requests";
    std::atomic<bool> seen = false, centred = false;
    std::jthread user([&, how = GetParam()] {
        auto me = Observer::Open();
        const unsigned long box = AwaitBox(*me, managed);
        if (!box) return;
        seen = true;
        // Placed for the frame it was promised, it moves once if the window
        // manager's differs.
        Rect g;
        centred = Eventually(
            [&] {
                g = me->ClientGeometry(box);
                const auto f = me->FrameExtents(box).value_or(FrameExtents{});
                const Point want = x11::CentredOrigin(me->PrimaryMonitor(), g.width, g.height, f);
                return std::abs(g.x - f.left - want.x) <= 1 && std::abs(g.y - f.top - want.y) <= 1;
            },
            nullptr);
        centred = centred && g.width <= 400 && g.height > 60;  // wrapped onto several lines
        switch (how) {
        case Dismiss::Enter: me->TapKey("Return"); break;
        case Dismiss::Space: me->TapKey("space"); break;
        case Dismiss::ClickOk: me->ClickAt(g.x + g.width / 2, g.y + g.height - 12 - 11); break;
        case Dismiss::CloseBox: me->RequestClose(box); break;
        }
    });
    FailStarting(*desktop, "frmFlash");
    user.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(centred);
    EXPECT_TRUE(observer->ClientsNamed(kTitle).empty()) << "the box is gone once dismissed";
}

std::string NameOf(const ::testing::TestParamInfo<Dismiss>& info) {
    constexpr const char* kNames[] = {"Enter", "Space", "ClickOk", "CloseBox"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(X11, MessageBoxTest,
                         ::testing::Values(Dismiss::Enter, Dismiss::Space, Dismiss::ClickOk, Dismiss::CloseBox),
                         NameOf);

TEST_F(X11Test, ClickOutsideOkLeavesTheMessageBoxUp) {
    std::atomic<bool> stillUp = false;
    std::jthread user([&] {
        auto me = Observer::Open();
        const unsigned long box = AwaitBox(*me, managed);
        if (!box) return;
        const Rect g = me->ClientGeometry(box);
        me->ClickAt(g.x + 3, g.y + 3);
        // The box reads its input in order: once it has answered a ping
        // sent after the click, it has seen the click.
        me->Ping(box, 77);
        stillUp = Eventually([&] { return me->PingAnswered(box, 77); }, nullptr) && !me->ClientsNamed(kTitle).empty();
        me->TapKey("Return");
    });
    FailStarting(*desktop, "none");  // "There is no screen named none."

    user.join();
    EXPECT_TRUE(stillUp);
}

}  // namespace
}  // namespace vanishio::testing
