#pragma once
// A desktop that passes every call on to another one: the base of a desktop
// that watches or changes a few calls and leaves the rest as they were.

#include "platform/Desktop.h"

namespace vanishio::testing {

class ForwardingDesktop : public Desktop {
public:
    explicit ForwardingDesktop(Desktop& inner) : inner_(inner) {}

    TimePoint Now() const override { return inner_.Now(); }
    int Dpi() const override { return inner_.Dpi(); }
    SystemColours Colours() const override { return inner_.Colours(); }
    Expected<WindowId> CreateWindow(const WindowSpec& request) override { return inner_.CreateWindow(request); }
    Expected<void> ShowWindow(WindowId window) override { return inner_.ShowWindow(window); }
    void Present(WindowId window, const Bitmap& image) override { inner_.Present(window, image); }
    void DestroyWindow(WindowId window) override { inner_.DestroyWindow(window); }
    Wakeup Wait(std::optional<TimePoint> deadline) override { return inner_.Wait(deadline); }
    void AwaitOnScreen(WindowId window, Milliseconds timeout) override { inner_.AwaitOnScreen(window, timeout); }
    void PrepareFrames(std::span<const Frame> frames) override { inner_.PrepareFrames(frames); }

private:
    Desktop& inner_;
};

}  // namespace vanishio::testing
