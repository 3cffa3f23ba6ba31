// An event storm over the whole trick on the virtual clock. Each run starts
// the real program on an OffscreenDesktop and throws seeded random input at
// whatever window is up (presses and releases of every button on every
// control and outside the client area, keys, motion, focus, scheme and
// density changes, close requests, input for windows long gone), lets the
// clock jump so timers fire, and makes the sound player take random time so
// ticks fall due inside handlers. After every Step the Checker compares what
// the desktop and the sound player saw against the chain's rules: one screen
// between deliveries, every change of screen a legal move in the right order,
// timers from zero on every load, ticks never early nor for a screen that is
// gone, and nothing at all once the program has ended.
//
//   VANISHIO_STORM_EVENTS=5000000 VANISHIO_STORM_SEED=42 storm_tests
//   VANISHIO_STORM_SEED=random storm_tests
//
// Without VANISHIO_STORM_SEED the seed is a fixed one, so a failure in CI
// replays; `random` draws a fresh one. The seed is printed either way, and
// the same seed replays the same storm.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"

namespace vanishio::screens {
namespace {

using namespace std::chrono_literals;
using Rng = std::mt19937_64;
constexpr TimePoint T0 = OffscreenDesktop::kStart;

constexpr std::uint64_t kFixedSeed = 20261218;

long Ms(TimePoint t) { return static_cast<long>((t - T0) / 1ms); }

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 0) : fallback;
}

std::string CueName(SoundCue cue) { return std::string(CueDef(cue).name); }

const ScreenDef& DefOf(std::string_view name) {
    if (const ScreenDef* def = ScreenNamed(name)) return *def;
    throw std::logic_error("no screen " + std::string(name));
}

// A sound player that writes down each cue with the moment and the screens
// loaded as it started, and that sometimes takes its time, as a handler
// busy with a slow call would.
class StormSound final : public SoundPlayer {
public:
    struct Played {
        SoundCue cue;
        TimePoint time;
        std::size_t beforeLogEntry;
        std::vector<std::string_view> loaded;
    };
    struct Spent {
        std::size_t beforeLogEntry;
        Milliseconds duration;
    };

    StormSound(OffscreenDesktop& desktop, Rng& rng) : desktop_(desktop), rng_(rng) {}
    void Watch(const ScreenManager& manager) { manager_ = &manager; }

    void Play(const SoundRequest& sound) override {
        const SoundCueDef* def = CueOfPath(sound.windowsPath);
        if (!def) throw std::logic_error("a cue that is not one of the four");
        const SoundCue cue = def->cue;
        played.push_back({cue, desktop_.Now(), desktop_.Log().size(),
                          manager_ ? manager_->LoadedScreens() : std::vector<std::string_view>{}});
        if (std::uniform_int_distribution(0, 9)(rng_) < 3) {
            const Milliseconds busy(std::uniform_int_distribution(0, 3000)(rng_));
            spent.push_back({desktop_.Log().size(), busy});
            desktop_.Spend(busy);
        }
    }

    std::vector<Played> played;
    std::vector<Spent> spent;

private:
    OffscreenDesktop& desktop_;
    Rng& rng_;
    const ScreenManager* manager_ = nullptr;
};

// One screen's stay, from its load to its window's destruction.
struct Visit {
    std::string_view screen;
    WindowId window = 0;
    TimePoint loaded{};
    std::size_t loadedAt = 0;  // where its load falls in the desktop's log
    int dpi = kStandardDpi;
    int recycles = 0;
};

struct Move {
    std::string_view from, to;
    enum class By { Timer, Click } by;
    int interval;  // the moving timer's, for By::Timer
};

constexpr Move kMoves[] = {
    {"frmFlash", "frmWelcome", Move::By::Timer, 2500}, {"frmWelcome", "frmBegin", Move::By::Click, 0},
    {"frmBegin", "frmShuffle", Move::By::Click, 0},    {"frmShuffle", "frmCard6", Move::By::Timer, 4000},
    {"frmCard6", "frmDuh", Move::By::Click, 0},        {"frmCard6", "frmDelete1", Move::By::Timer, 5000},
    {"frmDuh", "frmCard6", Move::By::Timer, 7000},     {"frmDelete1", "frmCard5", Move::By::Timer, 5000},
    {"frmCard5", "frmFinal", Move::By::Timer, 5000},   {"frmFinal", "frmA20", Move::By::Timer, 9000},
};

struct Violation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Checker {
public:
    Checker(const OffscreenDesktop& desktop, const StormSound& sound, const ScreenManager& manager)
        : desktop_(desktop), sound_(sound), manager_(manager) {}

    void CloseRequested(WindowId window) { closeRequested_.insert(window); }
    const std::vector<WindowId>& PastWindows() const { return pastWindows_; }
    const std::optional<Visit>& Current() const { return visit_; }
    const std::map<std::string, int>& Visits() const { return visits_; }

    // After Start and after every Step.
    void Check(std::optional<ScreenManager::StepResult> result) {
        if (manager_.FailureMessage()) Fail("a failure was reported: " + *manager_.FailureMessage());
        const auto loaded = manager_.LoadedScreens();
        const WindowId window = loaded.size() == 1 ? manager_.WindowOf(loaded.front()).value() : 0;
        stepStart_ = logCursor_;
        const auto ops = NewOps(window);
        const auto cues = NewCues();

        if (ended_) {
            if (result != ScreenManager::StepResult::Ended) Fail("Step after the end did not say Ended");
            if (!ops.empty() || !cues.empty() || !desktop_.Windows().empty())
                Fail("something happened after the program ended: " + Join(ops));
            return;
        }
        if (manager_.Ended()) {
            ended_ = true;
            if (result && result != ScreenManager::StepResult::Ended) Fail("ended, yet Step said otherwise");
            if (manager_.ExitStatus() != 0) Fail("ended with status " + std::to_string(manager_.ExitStatus()));
            if (!visit_) Fail("ended before anything was shown");
            if (visit_->screen != "frmA20" && !closeRequested_.contains(visit_->window))
                Fail("the program ended on " + std::string(visit_->screen) + " with neither OK nor a close request");
            if (!cues.empty()) Fail("a cue played as the program ended");
            if (ops != std::vector<std::string>{"destroy old"})
                Fail("ending did not just destroy the one window: " + Join(ops));
            if (!desktop_.Windows().empty() || !loaded.empty()) Fail("windows outlived the end");
            return;
        }

        if (loaded.size() != 1) Fail(std::to_string(loaded.size()) + " screens are loaded between deliveries");
        const std::string_view screen = loaded.front();
        if (!desktop_.Windows().contains(window)) Fail("the loaded screen's window is not on the desktop");
        // Beside it, at most the next screen's window, made ahead and not shown.
        if (desktop_.Windows().size() > 2)
            Fail(std::to_string(desktop_.Windows().size()) + " windows for one loaded screen");
        for (const auto& [id, made] : desktop_.Windows())
            if (id != window && made.visible) Fail("a window is visible beside the loaded screen's");

        if (visit_ && visit_->screen == screen && visit_->window == window) {
            Stay(ops, cues);
            return;
        }
        Moved(screen, window, ops, cues);
    }

private:
    struct NewCue {
        StormSound::Played played;
        bool afterBusy;  // time was spent since the current visit's screen was loaded
    };

    [[noreturn]] void Fail(const std::string& what) const {
        std::ostringstream out;
        out << "at " << Ms(desktop_.Now()) << " ms";
        if (visit_) out << " on " << visit_->screen << " (loaded at " << Ms(visit_->loaded) << " ms)";
        out << ": " << what;
        throw Violation(out.str());
    }

    static std::string Join(const std::vector<std::string>& items) {
        std::string s;
        for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
        return "[" + s + "]";
    }

    // The log since the last check, without redraws, interleaved with cues;
    // windows named "old" (the visit's), "new" (the one loaded now) or
    // "ahead" (made for a screen not loaded yet, whose making and discarding
    // are left out: only a showing of one would be a fault).
    std::vector<std::string> NewOps(WindowId current) {
        std::vector<std::string> ops;
        const auto& log = desktop_.Log();
        const auto& played = sound_.played;
        std::size_t cue = cueCursor_;
        for (std::size_t i = logCursor_; i <= log.size(); ++i) {
            for (; cue < played.size() && played[cue].beforeLogEntry <= i; ++cue)
                ops.push_back("cue " + CueName(played[cue].cue));
            if (i == log.size()) break;
            const auto& e = log[i];
            const std::string who = visit_ && e.window == visit_->window ? "old"
                                    : e.window == current                ? "new"
                                                                         : "ahead";
            switch (e.op) {
            case OffscreenDesktop::Op::Create:
                if (who != "ahead") ops.push_back("create " + who);
                break;
            case OffscreenDesktop::Op::Show: ops.push_back("show " + who); break;
            case OffscreenDesktop::Op::Destroy:
                if (who != "ahead") ops.push_back("destroy " + who);
                break;
            case OffscreenDesktop::Op::Present: break;
            }
        }
        logCursor_ = log.size();
        return ops;
    }

    std::vector<NewCue> NewCues() {
        std::vector<NewCue> cues;
        for (; cueCursor_ < sound_.played.size(); ++cueCursor_) {
            const auto& p = sound_.played[cueCursor_];
            cues.push_back({p, BusySince(visit_ ? visit_->loadedAt : 0, p.beforeLogEntry)});
        }
        return cues;
    }

    // Whether the sound player took time after log entry `from` and before `until`.
    bool BusySince(std::size_t from, std::size_t until) const {
        return std::ranges::any_of(sound_.spent, [&](const StormSound::Spent& s) {
            return s.beforeLogEntry > from && s.beforeLogEntry <= until && s.duration > 0ms;
        });
    }
    bool BusyDuringVisit() const { return visit_ && BusySince(visit_->loadedAt, desktop_.Log().size()); }

    // No move: at most a RECYCLE of a screen that ticks one, on time.
    void Stay(const std::vector<std::string>& ops, const std::vector<NewCue>& cues) {
        for (const NewCue& c : cues) {
            if (c.played.cue != SoundCue::RECYCLE) Fail(CueName(c.played.cue) + " without a move");
            if (c.played.loaded != std::vector<std::string_view>{visit_->screen})
                Fail("RECYCLE played while another screen was loaded");
            const int most = visit_->screen == "frmShuffle" ? 2 : visit_->screen == "frmDelete1" ? 3 : 0;
            ++visit_->recycles;
            if (visit_->recycles > most)
                Fail("RECYCLE number " + std::to_string(visit_->recycles) + ": a tick of a screen that is gone");
            const TimePoint due = visit_->loaded + visit_->recycles * 1500ms;
            if (c.played.time < due) Fail("a RECYCLE tick came early");
            if (!c.afterBusy && c.played.time != due)
                Fail("a RECYCLE tick came at " + std::to_string(Ms(c.played.time)) + " instead of " +
                     std::to_string(Ms(due)));
        }
        if (!ops.empty() && ops != std::vector<std::string>{"cue RECYCLE"}) Fail("the screen stayed, yet " + Join(ops));
    }

    // The log entry of `op` for `window`, the first one.
    std::size_t EntryOf(OffscreenDesktop::Op op, WindowId window) const {
        const auto& log = desktop_.Log();
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].op == op && log[i].window == window) return i;
        Fail("a window with no such entry in the log");
    }

    void Moved(std::string_view screen, WindowId window, const std::vector<std::string>& ops,
               const std::vector<NewCue>& cues) {
        // A window made ahead was made in an earlier step, and its screen
        // loaded only as it is shown: at the first cue its Load plays, or
        // at its showing.
        const std::size_t createdAt = EntryOf(OffscreenDesktop::Op::Create, window),
                          shownAt = EntryOf(OffscreenDesktop::Op::Show, window);
        const bool madeAhead = createdAt < stepStart_;
        const auto& created = desktop_.Log()[createdAt];
        TimePoint loaded = created.time;
        std::size_t loadedAt = createdAt;
        if (madeAhead) {
            loaded = desktop_.Log()[shownAt].time;
            loadedAt = shownAt - 1;
            for (const NewCue& c : cues)
                if (c.played.cue != SoundCue::CHIMES && c.played.beforeLogEntry == shownAt) {
                    loaded = c.played.time;
                    break;
                }
        }
        std::vector<std::string> expected;
        const Move* move = nullptr;
        if (!visit_) {
            if (screen != "frmFlash") Fail("the program started on " + std::string(screen));
            expected = {"create new", "show new"};
        } else {
            for (const Move& m : kMoves)
                if (m.from == visit_->screen && m.to == screen) move = &m;
            if (!move) Fail("no move leads from " + std::string(visit_->screen) + " to " + std::string(screen));
            if (screen == "frmBegin" || screen == "frmShuffle") expected.push_back("cue CHIMES");
            if (!madeAhead) expected.push_back("create new");
            if (screen == "frmCard5") expected.push_back("cue NOTIFY");
            if (screen == "frmDuh") expected.push_back("cue CHORD");
            // frmDuh's timer unloads it first, but its window too goes only
            // once the next is shown.
            expected.push_back("show new");
            expected.push_back("destroy old");
        }
        if (ops != expected) Fail("moving to " + std::string(screen) + " did " + Join(ops) + ", not " + Join(expected));
        for (const NewCue& c : cues)
            if (c.played.cue != SoundCue::CHIMES && c.played.loaded.back() != screen)
                Fail(CueName(c.played.cue) + " played before its screen was loaded");

        if (std::ranges::count(pastWindows_, window)) Fail("a window id came back: the screen was not built afresh");
        const ScreenDef& def = DefOf(screen);
        if (WindowPixels(def, desktop_.Dpi()) != Size{created.width, created.height})
            Fail("the window is " + std::to_string(created.width) + "x" + std::to_string(created.height));

        if (move && move->by == Move::By::Timer) {
            const TimePoint due = visit_->loaded + Milliseconds(move->interval);
            if (loaded < due) Fail("a timer moved on early, at " + std::to_string(Ms(loaded)));
            if (!BusyDuringVisit() && loaded != due)
                Fail("a timer moved on at " + std::to_string(Ms(loaded)) + " instead of " + std::to_string(Ms(due)));
        }
        if (move && move->to == std::string_view("frmDuh") && loaded >= visit_->loaded + 5000ms)
            Fail("the cards were clicked after their time was up");

        // Every timer of the new screen counts from its load.
        std::optional<int> first;
        for (const ControlDef& c : def.controls)
            if (c.kind == ControlKind::Timer) first = std::min(first.value_or(INT_MAX), c.Interval);
        const auto next = manager_.NextTick();
        if (first ? next != loaded + Milliseconds(*first) : next.has_value())
            Fail("the new screen's timers do not start from zero");

        if (visit_) pastWindows_.push_back(visit_->window);
        visit_ = Visit{screen, window, loaded, loadedAt, desktop_.Dpi(), 0};
        ++visits_[std::string(screen)];
    }

    const OffscreenDesktop& desktop_;
    const StormSound& sound_;
    const ScreenManager& manager_;
    std::size_t logCursor_ = 0, cueCursor_ = 0, stepStart_ = 0;
    std::optional<Visit> visit_;
    std::vector<WindowId> pastWindows_;
    std::set<WindowId> closeRequested_;
    std::map<std::string, int> visits_;
    bool ended_ = false;
};

// Throws random input at the program.
class Storm {
public:
    Storm(OffscreenDesktop& desktop, const ScreenManager& manager, Checker& checker, Rng& rng)
        : desktop_(desktop), manager_(manager), checker_(checker), rng_(rng) {}

    // Posts one event (or none: only time passes); returns a line for the trail.
    std::string Throw() {
        const int kind = Pick({20, 20, 8, 14, 12, 4, 4, 2, 1, 1, 3, 8});
        InputEvent e;
        e.window = Target();
        e.time = When();
        const auto [x, y] = Point();
        e.x = x, e.y = y;
        static constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle,
                                                     PointerButton::Other};
        static constexpr Key kKeys[] = {Key::Space, Key::Enter, Key::Other};
        e.button = kButtons[Pick({50, 30, 10, 10})];
        e.key = kKeys[Pick({45, 35, 20})];
        switch (kind) {
        case 0: e.kind = InputKind::PointerPress; break;
        case 1: e.kind = InputKind::PointerRelease; break;
        case 2: e.kind = InputKind::PointerMotion; break;
        case 3: e.kind = InputKind::KeyDown; break;
        case 4: e.kind = InputKind::KeyUp; break;
        case 5: e.kind = InputKind::Activated; break;
        case 6: e.kind = InputKind::Deactivated; break;
        case 7: {
            e.kind = InputKind::SchemeChanged;
            e.window = 0;
            SystemColours colours = SystemColours::Standard();
            if (Chance(50))
                for (auto& c : colours.rgb) c = static_cast<std::uint32_t>(Uniform(0, 0xFFFFFF));
            desktop_.SetColours(colours);
            if (Chance(25)) desktop_.SetDpi(std::array{96, 120, 144, 192}[Uniform(0, 3)]);
            break;
        }
        case 8:
        case 9:
            e.kind = InputKind::CloseRequest;
            if (kind == 9 && e.window == Current()) e.window = Stale();  // mostly for windows that are gone
            checker_.CloseRequested(e.window);
            break;
        case 10: e.kind = InputKind::AccessiblePress; break;  // a screen reader's press of the button
        default: return "time passes";
        }
        desktop_.Post(e);
        std::ostringstream line;
        line << "kind " << static_cast<int>(e.kind) << " window " << e.window << " at " << e.x << "," << e.y
             << " button " << static_cast<int>(e.button) << " key " << static_cast<int>(e.key) << " time "
             << Ms(e.time);
        return line.str();
    }

    // How far the clock may run before the next event is thrown.
    Milliseconds Jump() {
        switch (Pick({60, 30, 10})) {
        case 0: return Milliseconds(Uniform(0, 200));
        case 1: return Milliseconds(Uniform(0, 2000));
        default: return Milliseconds(Uniform(0, 12000));
        }
    }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng_); }
    bool Chance(int percent) { return Uniform(0, 99) < percent; }
    int Pick(std::initializer_list<double> weights) { return std::discrete_distribution<int>(weights)(rng_); }

    // Now, a little later, or right at the next tick (or a millisecond to
    // either side of it), where an input and a tick race.
    TimePoint When() {
        const TimePoint now = desktop_.Now();
        const auto tick = manager_.NextTick();
        switch (Pick({55, 25, 10, 5, 5})) {
        case 0: return now;
        case 1: return now + Milliseconds(Uniform(0, 1200));
        case 2: return tick.value_or(now);
        case 3: return std::max(now, tick.value_or(now) - 1ms);
        default: return tick.value_or(now) + 1ms;
        }
    }

    WindowId Current() const {
        const auto loaded = manager_.LoadedScreens();
        return loaded.empty() ? 0 : manager_.WindowOf(loaded.front()).value_or(0);
    }
    WindowId Stale() {
        const auto& past = checker_.PastWindows();
        if (past.empty() || Chance(20)) return static_cast<WindowId>(Uniform(1000, 2000));
        return past[Uniform(0, static_cast<int>(past.size()) - 1)];
    }
    WindowId Target() { return Chance(88) || !Current() ? Current() : Stale(); }

    // Inside a control most of the time (its pixel box at the density the
    // screen was laid out at), else anywhere in the client area, else
    // outside it, now and then far outside.
    std::pair<int, int> Point() {
        const auto& visit = checker_.Current();
        if (!visit) return {0, 0};
        const ScreenDef& def = DefOf(visit->screen);
        const int w = TwipsToPixels(def.ClientWidth, visit->dpi), h = TwipsToPixels(def.ClientHeight, visit->dpi);
        switch (Pick({60, 25, 12, 3})) {
        case 0: {
            const ControlDef& c = def.controls[Uniform(0, static_cast<int>(def.controls.size()) - 1)];
            const int x = TwipsToPixels(c.Left, visit->dpi), y = TwipsToPixels(c.Top, visit->dpi);
            return {Uniform(x - 1, x + TwipsToPixels(c.Width, visit->dpi)),
                    Uniform(y - 1, y + TwipsToPixels(c.Height, visit->dpi))};
        }
        case 1: return {Uniform(0, w - 1), Uniform(0, h - 1)};
        case 2: return {Uniform(-40, w + 40), Chance(50) ? Uniform(-40, -1) : Uniform(h, h + 40)};
        default: {
            static constexpr int kFar[] = {INT_MIN, -1, INT_MAX, 65535, -65536};
            return {kFar[Uniform(0, 4)], kFar[Uniform(0, 4)]};
        }
        }
    }

    OffscreenDesktop& desktop_;
    const ScreenManager& manager_;
    Checker& checker_;
    Rng& rng_;
};

struct RunResult {
    std::size_t events = 0, steps = 0;
    bool ended = false;
    std::map<std::string, int> visits;
};

// One run of the program under a storm of at most `budget` events.
RunResult StormOneRun(std::uint64_t seed, std::size_t budget) {
    Rng rng(seed);
    OffscreenDesktop desktop;
    StormSound sound(desktop, rng);
    Trick trick(desktop, sound);
    ScreenManager& manager = trick.Manager();
    sound.Watch(manager);
    Checker checker(desktop, sound, manager);
    Storm storm(desktop, manager, checker, rng);

    std::vector<std::string> trail;  // the last few events, for a failure's message
    RunResult result;
    try {
        desktop.SetHorizon(T0);
        trick.Start();
        checker.Check(std::nullopt);
        while (result.events < budget && !manager.Ended()) {
            trail.push_back(storm.Throw());
            if (trail.size() > 12) trail.erase(trail.begin());
            ++result.events;
            desktop.SetHorizon(desktop.Now() + storm.Jump());
            for (;;) {
                const auto step = manager.Step();
                ++result.steps;
                checker.Check(step);
                if (step != ScreenManager::StepResult::Delivered) break;
            }
        }
        if (manager.Ended()) {
            // Whatever comes after the end goes nowhere.
            for (int i = 0; i < 5; ++i) {
                storm.Throw();
                desktop.SetHorizon(desktop.Now() + 20s);
                checker.Check(manager.Step());
            }
            result.ended = true;
        }
    } catch (const Violation& v) {
        std::string events;
        for (const std::string& t : trail) events += "\n  " + t;
        ADD_FAILURE() << "run seed " << seed << ": " << v.what() << "\nlast events:" << events;
    }
    result.visits = checker.Visits();
    return result;
}

TEST(Storm, TheChainKeepsItsRulesUnderRandomInputAndTime) {
    const char* asked = std::getenv("VANISHIO_STORM_SEED");
    const std::uint64_t seed = asked && std::string_view(asked) == "random"
                                   ? std::random_device{}()
                                   : EnvNumber("VANISHIO_STORM_SEED", kFixedSeed);
    const std::size_t budget = EnvNumber("VANISHIO_STORM_EVENTS", 100000);
    std::cout << "storm: seed " << seed << " (VANISHIO_STORM_SEED), " << budget << " events (VANISHIO_STORM_EVENTS)"
              << std::endl;

    Rng seeds(seed);
    std::size_t events = 0, steps = 0, runs = 0, ended = 0;
    std::map<std::string, int> visits;
    const auto start = std::chrono::steady_clock::now();
    while (events < budget && !::testing::Test::HasFailure()) {
        const std::uint64_t runSeed = seeds();
        const RunResult r = StormOneRun(runSeed, std::min<std::size_t>(budget - events, 5000));
        events += r.events, steps += r.steps, ++runs, ended += r.ended;
        for (const auto& [screen, n] : r.visits) visits[screen] += n;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "storm: " << events << " events, " << steps << " steps, " << runs << " runs (" << ended
              << " to the end) in " << seconds << " s\nstorm: visits";
    for (const auto& [screen, n] : visits) std::cout << ' ' << screen << '=' << n;
    std::cout << std::endl;
    // A storm that never got past the first screens would prove little.
    for (const ScreenDef* def : kScreenTable) EXPECT_GT(visits[std::string(def->name)], 0) << def->name;
}

}  // namespace
}  // namespace vanishio::screens
