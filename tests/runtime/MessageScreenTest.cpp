// The message box a failure ends the program with, on the virtual clock: a
// screen of the manager's own making, drawn by the renderer and pressed
// through the same delivery as any screen. The user is scripted the moment
// the box is shown, by a desktop that passes everything else through.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/ScreenManager.h"
#include "tests/support/ForwardingDesktop.h"

namespace vanishio {
namespace {

using namespace std::chrono_literals;
constexpr TimePoint T0 = OffscreenDesktop::kStart;
constexpr char kTitle[] = "Vanishio";

// An off-screen desktop that runs `onBox` once the message box is shown.
class ScriptedDesktop final : public testing::ForwardingDesktop {
public:
    // The base holds `real` before it is made, and calls it only later.
    explicit ScriptedDesktop(std::function<void(OffscreenDesktop&, WindowId)> onBox)
        : ForwardingDesktop(real), onBox_(std::move(onBox)) {}
    OffscreenDesktop real;

    Expected<void> ShowWindow(WindowId window) override {
        Expected<void> shown = real.ShowWindow(window);
        if (shown && real.Find(window)->request.title == kTitle) onBox_(real, window);
        return shown;
    }

private:
    std::function<void(OffscreenDesktop&, WindowId)> onBox_;
};

// When the box went, if it did.
std::optional<TimePoint> Destroyed(const OffscreenDesktop& d, WindowId box) {
    for (const auto& e : d.Log())
        if (e.op == OffscreenDesktop::Op::Destroy && e.window == box) return e.time;
    return std::nullopt;
}

const std::string kLong =
    "The screen frmFlash could not be loaded: its picture splashPicture is damaged (not a JPEG file).";

TEST(MessageScreen, IsATitledCentredWindowWithTheTextWrappedAboveOk) {
    WindowId box = 0;
    Bitmap shown;
    WindowSpec request;
    ScriptedDesktop d([&](OffscreenDesktop& real, WindowId w) {
        box = w;
        shown = real.Find(w)->image;
        request = real.Find(w)->request;
    });
    ScreenManager m(d, {}, nullptr);
    m.Start(kLong);  // no such screen: the message names it
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(m.FailureMessage());
    EXPECT_EQ(*m.FailureMessage(), "There is no screen named " + kLong + ".");
    EXPECT_TRUE(m.Ended());
    EXPECT_EQ(m.ExitStatus(), 1);
    EXPECT_TRUE(d.real.Windows().empty()) << "the box goes once the run is over";

    const auto created = std::ranges::find(d.real.Log(), OffscreenDesktop::Op::Create, &OffscreenDesktop::LogEntry::op);
    ASSERT_NE(created, d.real.Log().end());
    EXPECT_EQ(created->title, kTitle);
    EXPECT_LE(created->width, 400);
    EXPECT_GE(created->width, 300) << "as wide as its longest line";
    EXPECT_GE(created->height, 12 + 2 * 13 + 12 + 23 + 12) << "the text on more than one line";
    ASSERT_EQ(shown.width, created->width);
    EXPECT_EQ(request.frame, Frame::TitleBar);
    EXPECT_TRUE(request.closeBox);
    EXPECT_FALSE(request.minimiseBox || request.maximiseBox);
    EXPECT_TRUE(request.centred);

    // Ink (anything but the button face) on OK, centred at the bottom, and
    // in the text above it; none in the margins.
    const std::uint32_t face = OpaquePixel(SystemColours::Standard().rgb[kButtonFace]);
    auto ink = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += shown.at(x, y) != face;
        return n;
    };
    const int okX = shown.width / 2, okTop = shown.height - 12 - 23;
    EXPECT_GT(ink(okX - 8, okTop + 6, okX + 8, okTop + 17), 10) << "no OK on the button";
    EXPECT_GT(ink(12, 12, shown.width - 12, okTop - 12), 200) << "no text above it";
    EXPECT_EQ(ink(0, 0, shown.width, 12), 0);
    EXPECT_EQ(ink(0, 0, 12, shown.height), 0);
}

// Each case: what the user does at 100 ms (Enter follows at 200 ms, for
// where that leaves the box up); when the box goes.
struct Case {
    const char* name;
    std::vector<InputEvent> (*input)(WindowId box, const WindowSpec& request);
    Milliseconds gone;
};

std::vector<InputEvent> Keyed(WindowId w, Key key) {
    return {{.kind = InputKind::KeyDown, .window = w, .key = key}, {.kind = InputKind::KeyUp, .window = w, .key = key}};
}
std::vector<InputEvent> Clicked(WindowId w, int x, int y, PointerButton button = PointerButton::Left) {
    return {{.kind = InputKind::PointerPress, .window = w, .x = x, .y = y, .button = button},
            {.kind = InputKind::PointerRelease, .window = w, .x = x, .y = y, .button = button}};
}
int OkX(const WindowSpec& request) { return request.width / 2; }
int OkY(const WindowSpec& request) { return request.height - 12 - 11; }

const Case kCases[] = {
    {"Enter", [](WindowId w, const WindowSpec&) { return Keyed(w, Key::Enter); }, 100ms},
    {"Space", [](WindowId w, const WindowSpec&) { return Keyed(w, Key::Space); }, 100ms},
    {"ClickOnOk", [](WindowId w, const WindowSpec& request) { return Clicked(w, OkX(request), OkY(request)); }, 100ms},
    {"CloseBox",
     [](WindowId w, const WindowSpec&) {
         return std::vector<InputEvent>{{.kind = InputKind::CloseRequest, .window = w}};
     },
     100ms},
    {"ClickOnTheText", [](WindowId w, const WindowSpec&) { return Clicked(w, 14, 14); }, 200ms},
    {"ClickBesideOk", [](WindowId w, const WindowSpec&) { return Clicked(w, 3, 3); }, 200ms},
    {"RightClickOnOk",
     [](WindowId w, const WindowSpec& request) { return Clicked(w, OkX(request), OkY(request), PointerButton::Right); },
     200ms},
    {"PressOnOkReleasedOff",
     [](WindowId w, const WindowSpec& request) {
         auto events = Clicked(w, OkX(request), OkY(request));
         events[1].x = 3;
         return events;
     },
     200ms},
    {"OtherKey", [](WindowId w, const WindowSpec&) { return Keyed(w, Key::Other); }, 200ms},
};

class MessageScreenDismissal : public ::testing::TestWithParam<Case> {};

TEST_P(MessageScreenDismissal, OnlyOkAndTheCloseBoxDismissIt) {
    WindowId box = 0;
    ScriptedDesktop d([&](OffscreenDesktop& real, WindowId w) {
        box = w;
        for (InputEvent e : GetParam().input(w, real.Find(w)->request)) {
            e.time = real.Now() + 100ms;
            real.Post(e);
        }
        for (InputEvent e : Keyed(w, Key::Enter)) {
            e.time = real.Now() + 200ms;
            real.Post(e);
        }
    });
    ScreenManager m(d, {}, nullptr);
    const TimePoint start = d.Now();
    m.Start("nothing");
    ASSERT_NE(box, 0u);
    EXPECT_EQ(Destroyed(d.real, box), start + GetParam().gone);
    EXPECT_EQ(m.ExitStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(Input, MessageScreenDismissal, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vanishio
