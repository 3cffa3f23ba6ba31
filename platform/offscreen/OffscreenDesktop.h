#pragma once
// A desktop in memory with a virtual clock. Windows are records of what was
// asked for and the last image presented; input is scripted with the time it
// arrives; Wait moves the clock straight to the next input or deadline. A
// horizon bounds a run: past it Wait says NothingMore instead of blocking.
//
// Every call is logged with its virtual time, which is what timeline tests
// and the storyboard read.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/FrameExtents.h"

namespace vanishio {

// How the standard desktop frames a window: a 3-pixel frame and a 19-pixel
// title bar.
FrameExtents StandardFrame(Frame frame);

class OffscreenDesktop final : public Desktop {
public:
    struct Window {
        WindowSpec request;
        int x = 0, y = 0;  // outer top-left corner, frame included
        bool visible = false;
        Bitmap image;
    };

    enum class Op { Create, Show, Present, Destroy };
    struct LogEntry {
        TimePoint time;
        Op op;
        WindowId window;
        std::string title;  // the window's title
        int width = 0;      // the window's client size
        int height = 0;
    };

    explicit OffscreenDesktop(int screenWidth = 1024, int screenHeight = 768);

    TimePoint Now() const override { return now_; }
    int Dpi() const override { return dpi_; }
    SystemColours Colours() const override { return colours_; }
    [[nodiscard]] Expected<WindowId> CreateWindow(const WindowSpec& request) override;
    [[nodiscard]] Expected<void> ShowWindow(WindowId window) override;
    void Present(WindowId window, const Bitmap& image) override;
    void DestroyWindow(WindowId window) override;
    Wakeup Wait(std::optional<TimePoint> deadline) override;
    // A shown window is on the screen at once, and every frame is the
    // standard one, known without asking.
    void AwaitOnScreen(WindowId, Milliseconds) override {}
    void PrepareFrames(std::span<const Frame>) override {}

    // ---- Scripting ----
    static constexpr TimePoint kStart{};
    void SetHorizon(TimePoint horizon) { horizon_ = horizon; }
    void Post(InputEvent event);  // arrives at event.time (never before Now)
    // Time passing while the program is busy (inside a handler, say).
    void Spend(Milliseconds duration) { now_ += duration; }
    void SetDpi(int dpi) { dpi_ = dpi; }
    void SetColours(const SystemColours& colours) { colours_ = colours; }
    void FailCreatingWindows(int afterThisMany) { createsBeforeFailure_ = afterThisMany; }

    // Input helpers, each posting at the current time unless told otherwise.
    void Click(WindowId window, int x, int y, PointerButton button = PointerButton::Left);
    void PressKey(WindowId window, Key key);
    void RequestClose(WindowId window);

    // ---- Inspection ----
    const std::map<WindowId, Window>& Windows() const { return windows_; }
    const Window* Find(WindowId window) const;
    const std::vector<LogEntry>& Log() const { return log_; }
    // Forgets the log so far, for runs too long to keep all of it.
    void ClearLog() {
        log_.clear();
        log_.shrink_to_fit();
    }

private:
    TimePoint now_ = kStart;
    std::optional<TimePoint> horizon_;
    int dpi_ = kStandardDpi;
    SystemColours colours_ = SystemColours::Standard();
    int screenWidth_, screenHeight_;
    WindowId nextId_ = 1;
    int createsBeforeFailure_ = -1;
    std::map<WindowId, Window> windows_;
    std::deque<InputEvent> input_;  // ordered by time, then by posting
    std::vector<LogEntry> log_;
};

}  // namespace vanishio
