// How a screen lives: Load (decode pictures, fit labels, render, create the
// window, start the timers, raise Load), Show (map and activate), Unload
// (stop timers, destroy the window, free everything). Step is the event
// loop's body; everything a handler does happens inside one Step.

#include "runtime/ScreenManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "runtime/Drawing.h"
#include "runtime/MessageScreen.h"
#include "runtime/Pictures.h"

namespace vanishio {

namespace {

// Thrown by EndProgram to leave the handler that called it, and whatever
// Show or Step it ran in, without running another line of it.
struct ProgramEnded {};

// The longest Run waits for its start screen to reach the display before it
// sets up what later screens need.
constexpr Milliseconds kOnScreenWait{200};

Frame FrameOf(const ScreenDef& def) {
    return def.BorderStyle == Border::None ? Frame::Undecorated : def.HasTitleBar() ? Frame::TitleBar : Frame::Border;
}

}  // namespace

struct ScreenManager::Instance {
    struct Timer {
        const ControlDef* def;
        Milliseconds interval;
        TimePoint due;  // next tick on the grid load + k * interval
    };

    const ScreenDef& def;
    WindowId window = 0;
    int width = 0, height = 0;                 // client pixels
    int dpi = kStandardDpi;                    // the density it was laid out at
    std::vector<DecodedPicture> pictures;      // owned; PlacedControl points into it
    std::vector<PlacedControl> controls;       // labels, images, button; list order
    std::vector<Timer> timers;
    const ControlDef* button = nullptr;
    ButtonLook look;
    bool active = false;                       // its window has the keyboard
    bool mouseHeld = false;                    // left button pressed on the button, not yet released
    bool pointerOverButton = false;            // while mouseHeld
    bool spaceHeld = false;
    const ControlDef* labelPressed = nullptr;  // label a mouse button went down on
    bool redrawDue = false;                    // its look changed while an event was handled
    Bitmap image;                              // what the window shows

    explicit Instance(const ScreenDef& d) : def(d) {}

    Rect ButtonRect() const {
        for (const PlacedControl& c : controls)
            if (c.def == button) return c.box;
        return {};
    }
};

struct ScreenManager::DueTick {
    Instance* instance;
    std::size_t timer;
    TimePoint due;
};

Hit HitTest(std::span<const PlacedControl> controls, int clientWidth, int clientHeight, int x, int y) {
    const Rect client{0, 0, clientWidth, clientHeight};
    if (!client.Contains(x, y)) return {};
    for (const PlacedControl& c : controls)
        if (c.def->kind == ControlKind::CommandButton && Intersect(c.box, client).Contains(x, y))
            return {Hit::Kind::Control, c.def};
    for (const PlacedControl& c : controls)
        if ((c.def->kind == ControlKind::Label || c.def->kind == ControlKind::Image) &&
            Intersect(c.box, client).Contains(x, y))
            return {Hit::Kind::Control, c.def};
    return {Hit::Kind::Screen, nullptr};
}

ScreenManager::ScreenManager(Desktop& desktop, std::span<const ScreenDef* const> screens, Dispatch dispatch)
    : desktop_(desktop), screens_(screens), dispatch_(std::move(dispatch)), renderer_(std::make_unique<Renderer>()) {}

// The program may end with screens still loaded (a test that stops midway);
// their windows go with it.
ScreenManager::~ScreenManager() { UnloadAll(); }

void ScreenManager::UnloadAll() {
    heldInput_.reset();
    while (!loaded_.empty()) {
        desktop_.DestroyWindow(loaded_.back()->window);
        loaded_.pop_back();
    }
}

const ScreenDef* ScreenManager::Def(std::string_view screen) const {
    for (const ScreenDef* def : screens_)
        if (def->name == screen) return def;
    return nullptr;
}

ScreenManager::Instance* ScreenManager::Find(std::string_view screen) {
    for (auto& instance : loaded_)
        if (instance->def.name == screen) return instance.get();
    return nullptr;
}

const ScreenManager::Instance* ScreenManager::Find(std::string_view screen) const {
    for (const auto& instance : loaded_)
        if (instance->def.name == screen) return instance.get();
    return nullptr;
}

ScreenManager::Instance* ScreenManager::FindWindow(WindowId window) {
    for (auto& instance : loaded_)
        if (instance->window == window) return instance.get();
    return nullptr;
}

bool ScreenManager::IsLoaded(std::string_view screen) const { return Find(screen) != nullptr; }

std::vector<std::string_view> ScreenManager::LoadedScreens() const {
    std::vector<std::string_view> names;
    for (const auto& instance : loaded_) names.push_back(instance->def.name);
    return names;
}

std::optional<WindowId> ScreenManager::WindowOf(std::string_view screen) const {
    if (const Instance* instance = Find(screen)) return instance->window;
    return std::nullopt;
}

const Bitmap* ScreenManager::RenderedImage(std::string_view screen) const {
    const Instance* instance = Find(screen);
    return instance ? &instance->image : nullptr;
}

// ---- Loading ---------------------------------------------------------------

std::unique_ptr<ScreenManager::Instance> ScreenManager::Load(const ScreenDef& def) {
    const int dpi = desktop_.Dpi();
    auto instance = std::make_unique<Instance>(def);
    instance->dpi = dpi;
    instance->width = TwipsToPixels(def.ClientWidth, dpi);
    instance->height = TwipsToPixels(def.ClientHeight, dpi);
    // Refused before anything is drawn: at an absurd density the image alone
    // would take gigabytes.
    if (!WindowSizeFits(instance->width, instance->height))
        throw LoadFailure("The screen " + std::string(def.name) + " could not be created: a window of " +
                          std::to_string(instance->width) + " x " + std::to_string(instance->height) +
                          " pixels is larger than the desktop allows.");

    auto decode = [&](const PictureAsset& asset) -> DecodedPicture {
        Expected<DecodedPicture> picture = DecodePicture(asset);
        if (!picture)
            throw LoadFailure("The screen " + std::string(def.name) + " could not be loaded: its picture " +
                              std::string(asset.name) + " is damaged (" + picture.error().message + ").");
        return std::move(picture).value();
    };

    WindowSpec spec;
    spec.title = std::string(def.Caption);
    spec.width = instance->width;
    spec.height = instance->height;
    spec.frame = FrameOf(def);
    spec.closeBox = spec.frame == Frame::TitleBar && def.ControlBox;
    spec.minimiseBox = spec.closeBox && def.MinButton;
    spec.maximiseBox = spec.closeBox && def.MaxButton;
    spec.centred = def.StartUpPosition == StartUp::CenterScreen;
    if (def.Icon) spec.icons = decode(*def.Icon).images;

    // Pictures first, so the placed controls can point into a vector that no
    // longer grows.
    std::size_t pictureCount = 0;
    for (const ControlDef& c : def.controls)
        if (c.kind == ControlKind::Image && c.Picture) ++pictureCount;
    instance->pictures.reserve(pictureCount);

    for (const ControlDef& c : def.controls) {
        switch (c.kind) {
        case ControlKind::Timer:
            instance->timers.push_back({&c, Milliseconds(c.Interval), {}});
            break;
        case ControlKind::CommandButton:
            instance->button = &c;
            [[fallthrough]];
        case ControlKind::Label: {
            Rect box{TwipsToPixels(c.Left, dpi), TwipsToPixels(c.Top, dpi), TwipsToPixels(c.Width, dpi),
                     TwipsToPixels(c.Height, dpi)};
            if (c.kind == ControlKind::Label && c.AutoSize) {
                const auto [w, h] = renderer_->FitLabel(c, dpi);
                box.width = w;
                box.height = h;
            }
            instance->controls.push_back({&c, box, nullptr});
            break;
        }
        case ControlKind::Image: {
            const Bitmap* picture = nullptr;
            if (c.Picture) {
                instance->pictures.push_back(decode(*c.Picture));
                picture = &instance->pictures.back().Natural();
            }
            instance->controls.push_back({&c,
                                          {TwipsToPixels(c.Left, dpi), TwipsToPixels(c.Top, dpi),
                                           TwipsToPixels(c.Width, dpi), TwipsToPixels(c.Height, dpi)},
                                          picture});
            break;
        }
        }
    }

    // Rendered as it will first be seen: shown, active, the button focused.
    instance->look.focused = instance->button != nullptr;
    const SystemColours colours = desktop_.Colours();
    instance->image = renderer_->Render(
        {def, instance->width, instance->height, instance->controls, colours, dpi, instance->look});

    try {
        instance->window = desktop_.CreateWindow(spec);
        desktop_.Present(instance->window, instance->image);
    } catch (const PlatformError& e) {
        if (instance->window) desktop_.DestroyWindow(instance->window);
        throw LoadFailure("The screen " + std::string(def.name) + " could not be created: " + e.what());
    }

    const TimePoint now = desktop_.Now();
    for (Instance::Timer& t : instance->timers) t.due = now + t.interval;
    return instance;
}

void ScreenManager::Show(std::string_view screen) {
    if (ended_) throw ProgramEnded{};
    Instance* instance = Find(screen);
    if (!instance) {
        const ScreenDef* def = Def(screen);
        if (!def) throw LoadFailure("There is no screen named " + std::string(screen) + ".");
        loaded_.push_back(Load(*def));
        Raise(screen, kTheScreen, Event::Load);
        // The Load handler may have unloaded the screen again.
        instance = Find(screen);
        if (!instance) return;
    }
    try {
        desktop_.ShowWindow(instance->window);
    } catch (const PlatformError& e) {
        throw LoadFailure("The screen " + std::string(screen) + " could not be shown: " + e.what());
    }
    for (auto& other : loaded_) {
        if (other.get() == instance || !other->active) continue;
        other->active = false;
        other->redrawDue = true;
    }
    instance->active = true;
    Redraw(*instance);
}

void ScreenManager::Unload(std::string_view screen) {
    if (ended_) throw ProgramEnded{};
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& i) { return i->def.name == screen; });
    if (it == loaded_.end()) return;
    std::unique_ptr<Instance> instance = std::move(*it);
    loaded_.erase(it);
    // Dropping the instance drops its timers, so no tick of it is delivered.
    if (heldInput_ && heldInput_->window == instance->window) heldInput_.reset();
    desktop_.DestroyWindow(instance->window);
}

void ScreenManager::EndProgram() {
    Finish(0);
    throw ProgramEnded{};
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
    const MessageScreen screen("Vanishio", text, *renderer_, desktop_.Dpi());
    std::unique_ptr<Instance> box;
    try {
        box = Load(screen.Screen());
        desktop_.ShowWindow(box->window);
    } catch (const std::runtime_error&) {  // LoadFailure or PlatformError
        // No window to show it in: say it where it can still be read.
        std::fprintf(stderr, "vanishio: %s\n", text.c_str());
        if (box) desktop_.DestroyWindow(box->window);
        return;
    }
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

void ScreenManager::Click(Instance& instance, const ControlDef& control) {
    if (&instance == messageBox_)
        messageDismissed_ |= &control == instance.button;
    else
        Raise(instance.def.name, control.name, Event::Click);
}

void ScreenManager::Raise(std::string_view screen, std::string_view source, Event event) {
    if (dispatch_) dispatch_(screen, source, event);
}

void ScreenManager::Redraw(Instance& instance, bool always) {
    ButtonLook look;
    look.focused = instance.button && instance.active;
    look.pressed = instance.button && ((instance.mouseHeld && instance.pointerOverButton) || instance.spaceHeld);
    if (look == instance.look && !always) return;
    instance.look = look;
    const SystemColours colours = desktop_.Colours();
    instance.image = renderer_->Render({instance.def, instance.width, instance.height, instance.controls, colours,
                                        instance.dpi, instance.look});
    desktop_.Present(instance.window, instance.image);
}

// ---- The event loop --------------------------------------------------------

void ScreenManager::Start(std::string_view start) {
    try {
        Show(start);
    } catch (const ProgramEnded&) {
    } catch (const LoadFailure& e) {
        Fail(e.what());
        return;
    }
    if (!ended_ && loaded_.empty()) Finish(0);
    RedrawWhatChanged();
}

int ScreenManager::Run(std::string_view start, const std::function<void()>& started) {
    Start(start);
    // The start screen is up: set up now what later screens need (the
    // program's own things, the frames of their windows, the fonts of every
    // text), not when the first of them is loaded, so that no screen change
    // waits for it (fontconfig alone takes tens of milliseconds the first
    // time). It waits for the window manager to have put the start screen on
    // the display, so as not to compete with it for the machine.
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

    try {
        // A tick that fell due before the input arrived goes first.
        if (tick && (!input || tick->due <= input->time)) {
            if (input) heldInput_ = input;
            DeliverTick(*tick);
        } else if (input) {
            Deliver(*input);
        }
    } catch (const ProgramEnded&) {
        return StepResult::Ended;
    } catch (const LoadFailure& e) {
        Fail(e.what());
        return StepResult::Ended;
    }

    if (!ended_ && loaded_.empty()) Finish(0);
    RedrawWhatChanged();
    return ended_ ? StepResult::Ended : StepResult::Delivered;
}

// A button let go, a screen that lost the keyboard to a newer one: drawn
// once the event has been handled, as a window is repainted once its input
// is, so that a handler moving on to another screen does not first wait
// for its old screen, about to go, to be drawn and sent to the display.
void ScreenManager::RedrawWhatChanged() {
    for (auto& instance : loaded_)
        if (std::exchange(instance->redrawDue, false)) Redraw(*instance);
}

void ScreenManager::DeliverTick(const DueTick& tick) {
    Instance::Timer& timer = tick.instance->timers[tick.timer];
    // The next tick stays on the grid; ticks missed while busy are not made up.
    const TimePoint now = std::max(desktop_.Now(), tick.due);
    const auto missed = (now - timer.due) / timer.interval;
    timer.due += timer.interval * (missed + 1);
    const std::string_view screen = tick.instance->def.name;
    Raise(screen, timer.def->name, Event::Timer);
}

void ScreenManager::Deliver(const InputEvent& event) {
    if (event.kind == InputKind::SchemeChanged) {
        for (auto& instance : loaded_) Redraw(*instance, true);
        return;
    }

    Instance* instance = FindWindow(event.window);
    if (!instance) return;  // its screen is gone: nothing of it is delivered
    const std::string_view screen = instance->def.name;
    const Rect buttonRect = instance->ButtonRect();
    const bool overButton = instance->button && Intersect(buttonRect, {0, 0, instance->width, instance->height})
                                                    .Contains(event.x, event.y);

    switch (event.kind) {
    case InputKind::PointerPress: {
        if (event.button != PointerButton::Left && event.button != PointerButton::Right) return;
        const Hit hit = HitTest(instance->controls, instance->width, instance->height, event.x, event.y);
        if (hit.kind != Hit::Kind::Control) return;
        if (hit.control->kind == ControlKind::CommandButton) {
            if (event.button != PointerButton::Left) return;
            instance->mouseHeld = true;
            instance->pointerOverButton = true;
            Redraw(*instance);
        } else if (hit.control->kind == ControlKind::Label) {
            instance->labelPressed = hit.control;
        }
        return;
    }
    case InputKind::PointerMotion:
        if (instance->mouseHeld) {
            instance->pointerOverButton = overButton;
            Redraw(*instance);
        }
        return;
    case InputKind::PointerRelease: {
        if (instance->mouseHeld && event.button == PointerButton::Left) {
            instance->mouseHeld = false;
            instance->redrawDue = true;
            if (overButton) Click(*instance, *instance->button);
            return;
        }
        const ControlDef* pressed = std::exchange(instance->labelPressed, nullptr);
        if (!pressed) return;
        const Hit hit = HitTest(instance->controls, instance->width, instance->height, event.x, event.y);
        if (hit.kind == Hit::Kind::Control && hit.control == pressed) Click(*instance, *pressed);
        return;
    }
    case InputKind::KeyDown:
        if (!instance->button) return;
        if (event.key == Key::Enter) {
            Click(*instance, *instance->button);
        } else if (event.key == Key::Space && !instance->spaceHeld) {
            instance->spaceHeld = true;
            Redraw(*instance);
        }
        return;
    case InputKind::KeyUp:
        if (instance->button && event.key == Key::Space && instance->spaceHeld) {
            instance->spaceHeld = false;
            instance->redrawDue = true;
            Click(*instance, *instance->button);
        }
        return;
    case InputKind::CloseRequest:
        Unload(screen);
        return;
    case InputKind::Activated:
    case InputKind::Deactivated:
        instance->active = event.kind == InputKind::Activated;
        if (!instance->active) instance->spaceHeld = false;
        Redraw(*instance);
        return;
    case InputKind::SchemeChanged:
        return;
    }
}

}  // namespace vanishio
