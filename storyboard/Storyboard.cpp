// The user is a small script reacting to what appears: each screen that has
// a button gets its press a moment later, posted on the virtual clock, so
// the run is the same every time and takes no real time. The log of the
// off-screen desktop tells which windows were shown; the recording player
// tells which cues started.

#include "storyboard/Storyboard.h"

#include <sstream>

#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/sound/SoundPlayer.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"

namespace vanishio::storyboard {

namespace {

// How long the user takes, after a screen comes up, to do its part.
constexpr Milliseconds kReadDirections{3000};
constexpr Milliseconds kReadInstructions{2000};
constexpr Milliseconds kClickCards{1500};
constexpr Milliseconds kPressOk{2000};
// A run that has not ended by then is stuck; the storyboard stops there.
constexpr Milliseconds kHorizon{10 * 60 * 1000};

Milliseconds Since(TimePoint start, TimePoint t) { return std::chrono::duration_cast<Milliseconds>(t - start); }

class RecordingSound final : public SoundPlayer {
public:
    RecordingSound(const Desktop& desktop, std::vector<Beat>& beats) : desktop_(desktop), beats_(beats) {}

    void Play(const SoundRequest& sound) override {
        const screens::SoundCueDef* cue = screens::CueOfPath(sound.windowsPath);
        beats_.push_back({Since(OffscreenDesktop::kStart, desktop_.Now()), Beat::Kind::Cue,
                          std::string(cue ? cue->name : sound.windowsPath)});
    }

private:
    const Desktop& desktop_;
    std::vector<Beat>& beats_;
};

class User {
public:
    User(OffscreenDesktop& desktop, ScreenManager& manager, const Options& options)
        : desktop_(desktop), manager_(manager), options_(options) {}

    // Looks at what the last step did: records the screens that came up and
    // any message, and decides what to press next.
    void Watch(Story& run) {
        const auto& log = desktop_.Log();
        for (; seen_ < log.size(); ++seen_) {
            const OffscreenDesktop::LogEntry& entry = log[seen_];
            const Milliseconds at = Since(OffscreenDesktop::kStart, entry.time);
            if (entry.op != OffscreenDesktop::Op::Show) continue;
            const ScreenDef* def = ScreenIn(entry.window);
            if (!def) {
                // No screen of the program's: the message box it failed with.
                if (const auto& message = manager_.FailureMessage())
                    run.beats.push_back({at, Beat::Kind::Message, entry.title + ": " + *message});
                continue;
            }
            run.beats.push_back({at, Beat::Kind::Screen, std::string(def->name)});
            shown_.push_back({def, entry.window, entry.time});
        }
    }

    // Takes a snapshot of each screen shown in the last step, as its window
    // shows it now that the step is over, and reacts to it.
    void React(Story& run) {
        for (const Shown& s : shown_) {
            const OffscreenDesktop::Window* window = desktop_.Find(s.window);
            if (!window) continue;
            run.shots.push_back(
                {Since(OffscreenDesktop::kStart, s.time), std::string(s.def->name), window->request, window->image});
            if (s.def == &screens::frmWelcome) Press(s, "cmdNext", kReadDirections);
            if (s.def == &screens::frmBegin) Press(s, "cmdShuffle", kReadInstructions);
            if (s.def == &screens::frmA20) Press(s, "Command1", kPressOk);
            if (s.def == &screens::frmCard6 && options_.duh && !cardsClicked_) {
                Press(s, "Label1", kClickCards);
                cardsClicked_ = true;
            }
        }
        shown_.clear();
    }

private:
    struct Shown {
        const ScreenDef* def;
        WindowId window;
        TimePoint time;
    };

    const ScreenDef* ScreenIn(WindowId window) const {
        for (const ScreenDef* def : screens::kScreenTable)
            if (manager_.WindowOf(def->name) == window) return def;
        return nullptr;
    }

    // A left click in the middle of the control, `after` the screen came up.
    void Press(const Shown& s, std::string_view control, Milliseconds after) {
        const ControlDef* c = s.def->Find(control);
        const int dpi = desktop_.Dpi();
        const int x = TwipsToPixels(c->Left + c->Width / 2, dpi), y = TwipsToPixels(c->Top + c->Height / 2, dpi);
        for (InputKind kind : {InputKind::PointerPress, InputKind::PointerRelease})
            desktop_.Post({.kind = kind,
                           .window = s.window,
                           .x = x,
                           .y = y,
                           .button = PointerButton::Left,
                           .time = s.time + after});
    }

    OffscreenDesktop& desktop_;
    ScreenManager& manager_;
    const Options& options_;
    std::size_t seen_ = 0;
    std::vector<Shown> shown_;
    bool cardsClicked_ = false;
};

}  // namespace

Story PlayThrough(const Options& options) {
    Story run;
    OffscreenDesktop desktop;
    desktop.SetDpi(options.dpi);
    desktop.SetHorizon(OffscreenDesktop::kStart + kHorizon);
    RecordingSound sound(desktop, run.beats);
    screens::Trick trick(desktop, sound);
    ScreenManager& manager = trick.Manager();
    User user(desktop, manager, options);

    trick.Start();
    for (;;) {
        user.Watch(run);
        user.React(run);
        if (manager.Ended()) break;
        if (manager.Step() == ScreenManager::StepResult::Idle) break;
    }
    user.Watch(run);
    if (manager.Ended()) run.beats.push_back({Since(OffscreenDesktop::kStart, desktop.Now()), Beat::Kind::End, ""});
    run.exitStatus = manager.ExitStatus();
    return run;
}

std::string TimelineText(const Story& run) {
    std::ostringstream out;
    for (const Beat& beat : run.beats) {
        out << beat.at.count();
        switch (beat.kind) {
        case Beat::Kind::Screen: out << " show " << beat.what; break;
        case Beat::Kind::Cue: out << " sound " << beat.what; break;
        case Beat::Kind::Message: out << " message " << beat.what; break;
        case Beat::Kind::End: out << " end"; break;
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace vanishio::storyboard
