/*
 * Simulates a desktop with a map of windows, a time-ordered input queue and a clock that Wait
 * advances without sleeping. Click, PressKey and RequestClose all go through Post, which keeps the
 * queue sorted, so Wait need only look at its front. Window calls find their record by id and log
 * what they did at the current virtual time; an unknown id changes nothing and logs nothing.
 */
#include "platform/offscreen/OffscreenDesktop.h"

#include <algorithm>

namespace vanishio {

FrameExtents StandardFrame(Frame frame) {
    switch (frame) {
    case Frame::TitleBar: return {3, 3, 22, 3};
    case Frame::Undecorated: break;
    }
    return {};
}

OffscreenDesktop::OffscreenDesktop(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

Expected<WindowId> OffscreenDesktop::CreateWindow(const WindowSpec& request) {
    // Negative never refuses and zero refuses every call. With 2, two windows are created and
    // later calls fail; a window refused for its size does not use up the count.
    if (createsBeforeFailure_ == 0) return Error{"the window system refused to create the window"};
    if (!WindowSizeFits(request.width, request.height)) return WindowTooLarge(request);
    if (createsBeforeFailure_ > 0) --createsBeforeFailure_;
    const WindowId id = nextId_++;
    Window w;
    w.request = request;
    const FrameExtents f = StandardFrame(request.frame);
    const int outerWidth = request.width + f.left + f.right, outerHeight = request.height + f.top + f.bottom;
    // Centres the framed size: a 100x50 TitleBar window is 106x75 outside, so on 1024x768 it lies
    // at 459, 346. A window larger than the screen gets negative coordinates.
    w.x = (screenWidth_ - outerWidth) / 2;
    w.y = (screenHeight_ - outerHeight) / 2;
    windows_.emplace(id, std::move(w));
    log_.push_back({now_, Op::Create, id, request.title, request.width, request.height});
    return id;
}

const OffscreenDesktop::Window* OffscreenDesktop::Find(WindowId window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

Expected<void> OffscreenDesktop::ShowWindow(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return NoSuchWindow(window);
    it->second.visible = true;
    log_.push_back({now_, Op::Show, window, it->second.request.title});
    return {};
}

void OffscreenDesktop::Present(WindowId window, const Bitmap& image) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.image = image;
    log_.push_back({now_, Op::Present, window, it->second.request.title});
}

void OffscreenDesktop::DestroyWindow(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    // Logged before the erase, which destroys the title read here.
    log_.push_back({now_, Op::Destroy, window, it->second.request.title});
    windows_.erase(it);
    // Input for a window that is gone never arrives.
    std::erase_if(input_, [&](const InputEvent& e) { return e.window == window; });
}

void OffscreenDesktop::Post(InputEvent event) {
    event.time = std::max(event.time, now_);
    // The upper bound places an event after those of equal time, so a press posted before its
    // release arrives first.
    auto at = std::upper_bound(input_.begin(), input_.end(), event.time,
                               [](TimePoint t, const InputEvent& e) { return t < e.time; });
    input_.insert(at, event);
}

Wakeup OffscreenDesktop::Wait(std::optional<TimePoint> deadline) {
    // Input wins a tie with the deadline, which the next call can then report. Both limits are
    // inclusive.
    const bool inputFirst = !input_.empty() && (!deadline || input_.front().time <= *deadline) &&
                            (!horizon_ || input_.front().time <= *horizon_);
    if (inputFirst) {
        InputEvent event = input_.front();
        input_.pop_front();
        // Spend may have carried the clock past the event, and time must not run backwards.
        now_ = std::max(now_, event.time);
        return event;
    }
    if (deadline && (!horizon_ || *deadline <= *horizon_)) {
        now_ = std::max(now_, *deadline);
        return DeadlineReached{};
    }
    // Input beyond the horizon stays queued, so a later horizon can still deliver it.
    if (horizon_) now_ = std::max(now_, *horizon_);
    return NothingMore{};
}

void OffscreenDesktop::Click(WindowId window, int x, int y, PointerButton button) {
    Post({.kind = InputKind::PointerPress, .window = window, .x = x, .y = y, .button = button, .time = now_});
    Post({.kind = InputKind::PointerRelease, .window = window, .x = x, .y = y, .button = button, .time = now_});
}

void OffscreenDesktop::PressKey(WindowId window, Key key) {
    Post({.kind = InputKind::KeyDown, .window = window, .key = key, .time = now_});
    Post({.kind = InputKind::KeyUp, .window = window, .key = key, .time = now_});
}

void OffscreenDesktop::RequestClose(WindowId window) {
    Post({.kind = InputKind::CloseRequest, .window = window, .time = now_});
}

}  // namespace vanishio
