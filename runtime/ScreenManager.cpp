// How the program runs: Show (load, raising Load inside itself, then map and
// activate), Unload (stop timers, destroy the window, free everything; the
// last screen's window only once the next is shown or the handler is done), the
// end and the failure, and the loop. Step is the loop's body, and everything
// a handler does happens inside one Step. The end and a screen's failure are
// states: once either is reached, nothing more a handler asks is done, and
// the Step settles it when the handler returns. Once a Step is done, the
// screen that usually follows the one up is made ready (PrepareNext), so
// that the next Show only shows it. Building a screen is
// ScreenInstance::Load; what its button and labels make of an input is its
// ControlInput.

#include "runtime/ScreenManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/ProgramName.h"
#include "runtime/Drawing.h"
#include "runtime/LoadFailure.h"
#include "runtime/MessageScreen.h"
#include "runtime/ScreenInstance.h"

namespace vanishio {

namespace {

Error NoScreenNamed(std::string_view name) { return Error{"There is no screen named " + std::string(name) + "."}; }

// The longest Run waits for its start screen to reach the display before it
// sets up what later screens need.
constexpr Milliseconds kOnScreenWait{200};

}  // namespace

struct ScreenManager::DueTick {
    ScreenInstance* instance;
    std::size_t timer;
    TimePoint due;
};

ScreenManager::ScreenManager(Desktop& desktop, std::span<const ScreenDef* const> screens, Dispatch dispatch,
                             std::optional<PicturesDecodedAhead> ahead, std::span<const PictureName> pictureNames,
                             std::span<const FollowingScreen> following)
    : desktop_(desktop), screens_(screens), dispatch_(std::move(dispatch)), renderer_(std::make_unique<Renderer>()),
      ahead_(std::move(ahead)), pictureNames_(pictureNames), following_(following) {}

// The program may end with screens still loaded (a test that stops midway);
// their windows go with it.
ScreenManager::~ScreenManager() { UnloadAll(); }

void ScreenManager::UnloadAll() {
    heldInput_.reset();
    DiscardPrepared();
    ReleaseUnloadedWindow();
    while (!loaded_.empty()) {
        desktop_.DestroyWindow(loaded_.back()->window);
        loaded_.pop_back();
    }
}

const ScreenDef* ScreenManager::DefinitionOf(std::string_view screen) const {
    for (const ScreenDef* def : screens_)
        if (def->name == screen) return def;
    return nullptr;
}

ScreenInstance* ScreenManager::LoadedInstance(std::string_view screen) {
    for (auto& instance : loaded_)
        if (instance->def.name == screen) return instance.get();
    return nullptr;
}

const ScreenInstance* ScreenManager::LoadedInstance(std::string_view screen) const {
    for (const auto& instance : loaded_)
        if (instance->def.name == screen) return instance.get();
    return nullptr;
}

ScreenInstance* ScreenManager::InstanceOfWindow(WindowId window) {
    for (auto& instance : loaded_)
        if (instance->window == window) return instance.get();
    return nullptr;
}

bool ScreenManager::IsLoaded(std::string_view screen) const { return LoadedInstance(screen) != nullptr; }

std::vector<std::string_view> ScreenManager::LoadedScreens() const {
    std::vector<std::string_view> names;
    for (const auto& instance : loaded_) names.push_back(instance->def.name);
    return names;
}

std::optional<WindowId> ScreenManager::WindowOf(std::string_view screen) const {
    if (const ScreenInstance* instance = LoadedInstance(screen)) return instance->window;
    return std::nullopt;
}

// ---- Showing and unloading -------------------------------------------------

void ScreenManager::Show(const ScreenDef& screen) {
    if (Over()) return;
    ScreenInstance* instance = LoadedInstance(screen.name);
    if (!instance) {
        if (std::ranges::find(screens_, &screen) == screens_.end()) {
            failed_ = NoScreenNamed(screen.name);
            return;
        }
        std::unique_ptr<ScreenInstance> made = TakePrepared(screen);
        if (made) {
            made->StartTimers(desktop_.Now());
        } else {
            Expected<std::unique_ptr<ScreenInstance>> loaded =
                ScreenInstance::Load(screen, desktop_, *renderer_, ahead_ ? &*ahead_ : nullptr, pictureNames_);
            if (!loaded) {
                failed_ = loaded.error();
                return;
            }
            made = std::move(loaded).value();
        }
        loaded_.push_back(std::move(made));
        DispatchEvent(screen.name, kTheScreen, ScreenEvent::Load);
        // The Load handler may have ended the program or unloaded the screen.
        instance = Over() ? nullptr : LoadedInstance(screen.name);
        if (!instance) return;
    }
    if (const Expected<void> shown = desktop_.ShowWindow(instance->window); !shown) {
        failed_ = ScreenFailed(screen.name, "shown", shown.error().message);
        return;
    }
    for (auto& other : loaded_) {
        if (other.get() == instance || !other->active) continue;
        other->active = false;
        other->redrawDue = true;
    }
    instance->active = true;
    Redraw(*instance);
    ReleaseUnloadedWindow();
}

void ScreenManager::Unload(const ScreenDef& screen) {
    if (Over()) return;
    auto it = std::ranges::find_if(loaded_, [&](const auto& i) { return &i->def == &screen; });
    if (it == loaded_.end()) return;
    std::unique_ptr<ScreenInstance> instance = std::move(*it);
    loaded_.erase(it);
    // Dropping the instance drops its timers, so no tick of it is delivered.
    if (heldInput_ && heldInput_->window == instance->window) heldInput_.reset();
    // The last screen going leaves its window to the handler's next Show, so
    // that it goes only once the next window is up, as in every other move.
    if (!loaded_.empty()) {
        desktop_.DestroyWindow(instance->window);
        return;
    }
    ReleaseUnloadedWindow();
    unloadedWindow_ = instance->window;
}

void ScreenManager::ReleaseUnloadedWindow() {
    if (const auto window = std::exchange(unloadedWindow_, std::nullopt)) desktop_.DestroyWindow(*window);
}

// Made ready once the screen up is on the display, so as not to compete
// with the window manager putting it there, and never past a tick that is
// due: what the user sees, and when, stays as it was.
void ScreenManager::PrepareNext() {
    if (Over() || heldInput_ || loaded_.size() != 1) return;
    const ScreenInstance& current = *loaded_.front();
    const auto following =
        std::ranges::find_if(following_, [&](const FollowingScreen& f) { return f.screen == current.def.name; });
    const ScreenDef* next = following == following_.end() ? nullptr : DefinitionOf(following->next);
    if (prepared_ && &prepared_->def == next) return;
    DiscardPrepared();
    if (!next || next == &current.def) return;
    const std::optional<TimePoint> tick = NextTick();
    Milliseconds wait = kOnScreenWait;
    if (tick) wait = std::min(wait, std::chrono::floor<Milliseconds>(*tick - desktop_.Now()));
    if (wait <= Milliseconds::zero()) return;
    desktop_.AwaitOnScreen(current.window, wait);
    if (tick && desktop_.Now() >= *tick) return;
    // A screen that cannot be made now fails, as it should, when it is shown.
    if (Expected<std::unique_ptr<ScreenInstance>> made =
            ScreenInstance::Make(*next, desktop_, *renderer_, ahead_ ? &*ahead_ : nullptr, pictureNames_))
        prepared_ = std::move(made).value();
}

// The screen made ready, if it is this one and still fits the display: laid
// out for the density there is now.
std::unique_ptr<ScreenInstance> ScreenManager::TakePrepared(const ScreenDef& screen) {
    if (!prepared_ || &prepared_->def != &screen) return nullptr;
    if (prepared_->dpi != desktop_.Dpi()) {
        DiscardPrepared();
        return nullptr;
    }
    return std::move(prepared_);
}

void ScreenManager::DiscardPrepared() {
    if (const std::unique_ptr<ScreenInstance> prepared = std::move(prepared_)) desktop_.DestroyWindow(prepared->window);
}

void ScreenManager::EndProgram() {
    if (!failed_) Finish(0);
}

void ScreenManager::Finish(int status) {
    if (ended_) return;
    ended_ = true;
    exitStatus_ = status;
    UnloadAll();
}

void ScreenManager::Fail(const std::string& message) {
    // Nothing of the failed screen's run goes on: no tick, no click.
    UnloadAll();
    failure_ = message;
    RunMessageBox(message);
    ended_ = true;
    exitStatus_ = 1;
}

// The box is the only screen loaded while it is up, and input reaches it
// through the same Deliver as any screen's; only its OK and its close box
// end it, and nothing of it reaches the program's handlers.
void ScreenManager::RunMessageBox(const std::string& text) {
    const MessageScreen screen(kShownName, text, *renderer_, desktop_.Dpi());
    Expected<std::unique_ptr<ScreenInstance>> loaded = ScreenInstance::Load(screen.Screen(), desktop_, *renderer_);
    const Expected<void> shown = loaded ? desktop_.ShowWindow((*loaded)->window) : Expected<void>(loaded.error());
    if (!shown) {
        // No window to show it in: say it where it can still be read.
        std::fprintf(stderr, "%s: %s\n", kCommandName, text.c_str());
        if (loaded) desktop_.DestroyWindow((*loaded)->window);
        return;
    }
    std::unique_ptr<ScreenInstance> box = std::move(loaded).value();
    box->active = true;
    Redraw(*box);
    messageBox_ = box.get();
    messageDismissed_ = false;
    loaded_.push_back(std::move(box));
    while (!messageDismissed_ && !loaded_.empty()) {
        const Wakeup wakeup = desktop_.Wait(std::nullopt);
        if (std::holds_alternative<NothingMore>(wakeup)) break;
        if (const auto* event = std::get_if<InputEvent>(&wakeup)) Deliver(*event);
        RedrawWhatChanged();
    }
    messageBox_ = nullptr;
    UnloadAll();
}

void ScreenManager::DispatchEvent(std::string_view screen, std::string_view source, ScreenEvent event) {
    if (dispatch_) dispatch_(screen, source, event);
}

void ScreenManager::Click(ScreenInstance& instance, const ControlDef& control) {
    if (&instance == messageBox_) messageDismissed_ |= &control == instance.button;
    else DispatchEvent(instance.def.name, control.name, ScreenEvent::Click);
}

void ScreenManager::Redraw(ScreenInstance& instance, bool always) {
    ButtonLook look;
    look.focused = instance.button && instance.active;
    look.pressed = instance.button && instance.input.ButtonDown();
    if (look == instance.look && !always) return;
    instance.look = look;
    instance.Present(desktop_, *renderer_, desktop_.Colours());
}

// A button let go, a screen that lost the keyboard to a newer one: drawn
// once the event has been handled, as a window is repainted once its input
// is, so that a handler moving on to another screen does not first wait
// for its old screen, about to go, to be drawn and sent to the display.
void ScreenManager::RedrawWhatChanged() {
    for (auto& instance : loaded_)
        if (std::exchange(instance->redrawDue, false)) Redraw(*instance);
}

// ---- The loop --------------------------------------------------------------

void ScreenManager::Start(std::string_view start) {
    if (const ScreenDef* def = DefinitionOf(start)) Show(*def);
    else failed_ = NoScreenNamed(start);
    Settle();
}

int ScreenManager::Run(std::string_view start, const std::function<void()>& started) {
    Start(start);
    // The start screen is up: set up now what later screens need (the
    // program's own things, the frames of their windows, the fonts of every
    // text), not when the first of them is loaded, so that no screen change
    // waits for it. It waits for the window manager to have put the start
    // screen on the display, so as not to compete with it for the machine.
    if (!ended_ && !loaded_.empty()) desktop_.AwaitOnScreen(loaded_.front()->window, kOnScreenWait);
    if (!ended_ && started) started();
    if (!ended_) {
        std::vector<Frame> frames;
        for (const ScreenDef* def : screens_)
            if (std::ranges::find(frames, FrameOf(*def)) == frames.end()) frames.push_back(FrameOf(*def));
        desktop_.PrepareFrames(frames);
        renderer_->PrepareFonts(screens_, desktop_.Dpi());
    }
    while (Step() == StepResult::Delivered) {
    }
    return exitStatus_;
}

ScreenManager::StepResult ScreenManager::RunUntilIdle() {
    StepResult result;
    while ((result = Step()) == StepResult::Delivered) {
    }
    return result;
}

std::optional<ScreenManager::DueTick> ScreenManager::EarliestTick() const {
    std::optional<DueTick> earliest;
    for (const auto& instance : loaded_)
        for (std::size_t i = 0; i < instance->timers.size(); ++i)
            if (!earliest || instance->timers[i].due < earliest->due)
                earliest = DueTick{instance.get(), i, instance->timers[i].due};
    return earliest;
}

std::optional<TimePoint> ScreenManager::NextTick() const {
    if (auto tick = EarliestTick()) return tick->due;
    return std::nullopt;
}

ScreenManager::StepResult ScreenManager::Step() {
    if (failed_) Settle();  // a Show of the caller's own that failed
    if (ended_) return StepResult::Ended;

    const std::optional<DueTick> tick = EarliestTick();
    std::optional<InputEvent> input;
    if (heldInput_) {
        input = heldInput_;
        heldInput_.reset();
    } else {
        const Wakeup wakeup = desktop_.Wait(tick ? std::optional(tick->due) : std::nullopt);
        if (std::holds_alternative<NothingMore>(wakeup)) return StepResult::Idle;
        if (const auto* event = std::get_if<InputEvent>(&wakeup)) input = *event;
    }

    // A tick that fell due before the input arrived goes first.
    if (tick && (!input || tick->due <= input->time)) {
        if (input) heldInput_ = input;
        DeliverTick(*tick);
    } else if (input) {
        Deliver(*input);
    }
    Settle();
    PrepareNext();
    return ended_ ? StepResult::Ended : StepResult::Delivered;
}

// After a handler has run: a screen that failed ends the program in a
// message box, and the program ends with its last screen.
void ScreenManager::Settle() {
    if (failed_) {
        Fail(std::exchange(failed_, std::nullopt)->message);
        return;
    }
    if (ended_) return;
    ReleaseUnloadedWindow();  // the handler showed nothing after it
    if (loaded_.empty()) Finish(0);
    RedrawWhatChanged();
}

void ScreenManager::DeliverTick(const DueTick& tick) {
    ScreenInstance::Timer& timer = tick.instance->timers[tick.timer];
    // The next tick stays on the grid; ticks missed while busy are not made up.
    const TimePoint now = std::max(desktop_.Now(), tick.due);
    const auto missed = (now - timer.due) / timer.interval;
    timer.due += timer.interval * (missed + 1);
    DispatchEvent(tick.instance->def.name, timer.def->name, ScreenEvent::Timer);
}

void ScreenManager::Deliver(const InputEvent& event) {
    if (event.kind == InputKind::SchemeChanged) {
        DiscardPrepared();  // made again, in the new colours, once this is handled
        for (auto& instance : loaded_) Redraw(*instance, true);
        return;
    }
    ScreenInstance* instance = InstanceOfWindow(event.window);
    if (!instance) return;  // its screen is gone: nothing of it is delivered
    if (event.kind == InputKind::CloseRequest) {
        Unload(instance->def);
        return;
    }
    if (event.kind == InputKind::Activated || event.kind == InputKind::Deactivated)
        instance->active = event.kind == InputKind::Activated;
    // The pointer in client pixels, inside the border the screen draws; a
    // point far off to the left or top stays far off (no overflow).
    const int border = DrawnBorder(instance->def, instance->dpi);
    auto inside = [border](int v) { return v < std::numeric_limits<int>::min() + border ? v : v - border; };
    InputEvent local = event;
    local.x = inside(event.x);
    local.y = inside(event.y);
    const ControlInput::Outcome outcome =
        instance->input.Handle(local, instance->controls, instance->width, instance->height);
    if (outcome.redraw == ControlInput::Redraw::Now) Redraw(*instance);
    if (outcome.redraw == ControlInput::Redraw::Afterwards) instance->redrawDue = true;
    if (outcome.clicked) Click(*instance, *outcome.clicked);
}

}  // namespace vanishio
