#pragma once
// The ScreenManager turns ScreenDefs into live windows and runs the program
// around them: Show loads (raising Load inside itself) and activates, Unload
// destroys (the window of the last screen loaded only once the handler has
// shown the next, or returned), EndProgram ends at once. Step waits for and
// delivers one thing, an input or the earliest due timer tick; Run is
// Show(start) then Step until the program ends. Against an OffscreenDesktop
// the clock is virtual, so a test sets a horizon and RunUntilIdle delivers
// everything due before it.
//
// It knows nothing of the program it runs: events reach the program through
// a Dispatch function, normally built from a table of EventBinding rows.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Desktop.h"
#include "runtime/EventBinding.h"
#include "runtime/PicturesAhead.h"
#include "runtime/ScreenDescription.h"
#include "runtime/ScreenModel.h"

namespace vanishio {

class Renderer;
struct ScreenInstance;

// The screen that most often follows another, as the program's handlers
// show it. While the first is up, the one after it is made ready: laid out,
// drawn and its window made, not shown, so that the change to it does no
// more than show it. A guess that turns out wrong costs a window made for
// nothing, never a different run.
struct FollowingScreen {
    std::string_view screen;
    std::string_view next;
};

class ScreenManager {
public:
    using Dispatch = EventDispatch;
    enum class StepResult { Delivered, Idle, Ended };

    // The screens' loads take what `ahead` has decoded; their windows name
    // their pictures by `pictureNames`; the screens `following` others are
    // made ready while those are up.
    ScreenManager(Desktop& desktop, std::span<const ScreenDef* const> screens, Dispatch dispatch,
                  std::optional<PicturesDecodedAhead> ahead = std::nullopt,
                  std::span<const PictureName> pictureNames = {}, std::span<const FollowingScreen> following = {});
    ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Show(start), then deliver until the program ends; the exit status.
    // `started` runs once the start screen is up, before anything is
    // delivered: the place to set up what later screens need.
    int Run(std::string_view start, const std::function<void()>& started = {});
    // Show(start), ending the program with a message box if that fails.
    void Start(std::string_view start);
    // Waits for the next input or due tick and delivers it, then applies the
    // exit rule. Idle only on a virtual desktop with nothing more to deliver.
    StepResult Step();
    // Steps until Idle or Ended.
    StepResult RunUntilIdle();

    // The three operations handlers use, on screens of the table. A screen
    // that cannot be loaded or shown, and EndProgram, end the program: from
    // then on the handler's further Show and Unload do nothing (nor its cues:
    // see Over), and once it returns the failure is reported in a message
    // box (FailureMessage).
    void Show(const ScreenDef& screen);
    void Unload(const ScreenDef& screen);
    void EndProgram();

    bool Ended() const { return ended_; }
    // Whether the program has ended or a screen has failed: the handler
    // running then does nothing more of what it asks.
    bool Over() const { return ended_ || failed_.has_value(); }
    int ExitStatus() const { return exitStatus_; }
    bool IsLoaded(std::string_view screen) const;
    std::vector<std::string_view> LoadedScreens() const;  // in load order
    std::optional<WindowId> WindowOf(std::string_view screen) const;
    std::optional<TimePoint> NextTick() const;
    // What the message box said, once the program has failed.
    const std::optional<std::string>& FailureMessage() const { return failure_; }

private:
    struct DueTick;
    std::optional<DueTick> EarliestTick() const;
    void Deliver(const InputEvent& event);
    void DeliverTick(const DueTick& tick);
    void DispatchEvent(std::string_view screen, std::string_view source, ScreenEvent event);
    void Settle();
    void Fail(const std::string& message);
    void RunMessageBox(const std::string& text);
    void Click(ScreenInstance& instance, const ControlDef& control);
    void Finish(int status);
    void UnloadAll();  // destroys every window; no event is raised
    void ReleaseUnloadedWindow();
    void PrepareNext();
    std::unique_ptr<ScreenInstance> TakePrepared(const ScreenDef& screen);
    void DiscardPrepared();
    void Redraw(ScreenInstance& instance, bool always = false);
    void RedrawWhatChanged();
    ScreenInstance* LoadedInstance(std::string_view screen);
    const ScreenInstance* LoadedInstance(std::string_view screen) const;
    ScreenInstance* InstanceOfWindow(WindowId window);
    const ScreenDef* DefinitionOf(std::string_view screen) const;

    Desktop& desktop_;
    std::span<const ScreenDef* const> screens_;
    Dispatch dispatch_;
    std::unique_ptr<Renderer> renderer_;
    std::optional<PicturesDecodedAhead> ahead_;
    std::span<const PictureName> pictureNames_;
    std::span<const FollowingScreen> following_;
    std::vector<std::unique_ptr<ScreenInstance>> loaded_;  // in load order
    // The screen made ready to follow the one up: no screen loaded yet, its
    // window not shown, its timers not started.
    std::unique_ptr<ScreenInstance> prepared_;
    std::optional<InputEvent> heldInput_;  // read while a tick was due before it
    // The window of the last screen unloaded while no other was loaded: it
    // stays on the display, its screen gone, until the handler shows the
    // next screen or returns.
    std::optional<WindowId> unloadedWindow_;
    bool ended_ = false;
    int exitStatus_ = 0;
    std::optional<Error> failed_;  // a screen's failure, until the message box reports it
    std::optional<std::string> failure_;
    const ScreenInstance* messageBox_ = nullptr;  // while it is up
    bool messageDismissed_ = false;
};

}  // namespace vanishio
