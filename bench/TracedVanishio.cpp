// The program as app/main.cpp builds it (the X11 desktop, libcanberra opened
// once the splash is up, the trick from the splash screen), with a recorder
// between the trick and each of the two. With VANISHIO_TRACE=PATH it writes
// down, on steady_clock, every timer tick (when it was due and when the wait
// for it ended), every cue handed to the sound thread and every window
// shown; vanishio-xprobe joins that with the times the windows were seen.
// Without the variable it records nothing. The trace is kept in memory and
// written when the program ends, so the run itself does no file I/O.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/CanberraSound.h"
#include "platform/x11/X11Desktop.h"
#include "screens/Trick.h"
#include "tests/support/ForwardingDesktop.h"

namespace {

using namespace vanishio;

long long Nanos(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

class Trace {
public:
    explicit Trace(const char* path) : path_(path ? path : "") { lines_.reserve(256); }
    ~Trace() {
        if (path_.empty()) return;
        if (std::FILE* f = std::fopen(path_.c_str(), "w")) {
            for (const std::string& line : lines_) std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool on() const { return !path_.empty(); }
    void Add(std::string line) {
        if (on()) lines_.push_back(std::move(line));
    }

private:
    std::string path_;
    std::vector<std::string> lines_;
};

class TracingDesktop final : public testing::ForwardingDesktop {
public:
    TracingDesktop(X11Desktop& real, Trace& trace) : ForwardingDesktop(real), real_(real), trace_(trace) {}
    void Watch(const ScreenManager& manager) { manager_ = &manager; }

    Expected<WindowId> CreateWindow(const WindowSpec& request) override {
        trace_.Add("create " + std::to_string(Nanos(Now())));
        Expected<WindowId> window = real_.CreateWindow(request);
        if (window)
            trace_.Add("created " + std::to_string(real_.NativeWindow(*window)) + " " + std::to_string(Nanos(Now())));
        return window;
    }
    Expected<void> ShowWindow(WindowId window) override {
        Expected<void> shown = real_.ShowWindow(window);
        trace_.Add("show " + std::to_string(real_.NativeWindow(window)) + " " + std::to_string(Nanos(Now())));
        return shown;
    }
    void Present(WindowId window, const Bitmap& image) override {
        real_.Present(window, image);
        trace_.Add("presented " + std::to_string(real_.NativeWindow(window)) + " " + std::to_string(Nanos(Now())));
    }
    void DestroyWindow(WindowId window) override {
        const unsigned long xid = real_.NativeWindow(window);
        real_.DestroyWindow(window);
        trace_.Add("destroyed " + std::to_string(xid) + " " + std::to_string(Nanos(Now())));
    }

    // A wait that ends at its deadline, or with an input that came after it,
    // delivers the tick that was due: the screen manager takes the earlier.
    Wakeup Wait(std::optional<TimePoint> deadline) override {
        Wakeup wakeup = real_.Wait(deadline);
        if (!trace_.on()) return wakeup;
        const TimePoint woke = Now();
        const auto* input = std::get_if<InputEvent>(&wakeup);
        if (deadline && (!input || input->time >= *deadline)) {
            std::string screen = "?";
            if (manager_ && !manager_->LoadedScreens().empty()) screen = manager_->LoadedScreens().back();
            trace_.Add("tick " + std::to_string(Nanos(*deadline)) + " " + std::to_string(Nanos(woke)) + " " + screen);
        } else if (input) {
            trace_.Add("input " + std::to_string(Nanos(woke)) + " " + std::to_string(static_cast<int>(input->kind)));
        }
        return wakeup;
    }

private:
    X11Desktop& real_;
    Trace& trace_;
    const ScreenManager* manager_ = nullptr;
};

// libcanberra is opened once the splash is up, as the program does it.
class TracingSound final : public SoundPlayer {
public:
    TracingSound(const Desktop& desktop, Trace& trace) : desktop_(desktop), trace_(trace) {}
    void Prepare() override { sound_.Prepare(); }
    void Play(const SoundRequest& sound) override {
        sound_.Play(sound);
        const screens::SoundCueDef* def = screens::CueOfPath(sound.windowsPath);
        const std::string cue = def ? std::string(def->path.substr(def->path.rfind('\\') + 1)) : "?";
        trace_.Add("cue " + cue + " " + std::to_string(Nanos(desktop_.Now())));
    }

private:
    const Desktop& desktop_;
    Trace& trace_;
    CanberraSound sound_;
};

}  // namespace

int main() {
    std::unique_ptr<X11Desktop> desktop;
    try {
        desktop = std::make_unique<X11Desktop>();
    } catch (const PlatformError& e) {
        std::fprintf(stderr, "vanishio-traced: %s\n", e.what());
        return 1;
    }
    Trace trace(std::getenv("VANISHIO_TRACE"));
    TracingDesktop traced(*desktop, trace);
    TracingSound sound(traced, trace);
    screens::Trick trick(traced, sound);
    traced.Watch(trick.Manager());
    return trick.Run();
}
