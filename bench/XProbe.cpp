// Watches a program from outside, on a connection of its own to the same X
// display, and drives it as a user would. Start reading at main.
//
// "Shown" means the same thing for every program measured: the window
// manager has mapped the frame around the program's window. Both the program
// and the floors make their picture the window's background before they map
// the window, and openbox maps a client and its frame under one server grab,
// so at that moment the picture is on the screen. Every time is taken on
// steady_clock (CLOCK_MONOTONIC), the clock the program's trace uses, so the
// two can be joined.
//
//   vanishio-xprobe startup [--runs N] -- FLOOR ARGS... [-- PROGRAM ARGS...]...
//       exec to first window shown, N times each, the programs taking turns;
//       the spread of each and its median against the first one's.
//   vanishio-xprobe drive [--runs N] [--idle S] [--settle S] [--stop-after SCREEN,...]
//                         [--click-floor] [--quiet] [--trace | --keep-trace]
//                         -- PROGRAM ARGS... [-- PROGRAM ARGS...]...
//       a whole run: each screen as it is shown; the button of frmWelcome,
//       frmBegin and frmA20 clicked (XTest) and the time from the release to
//       the next screen shown; with --idle, the program's wake-ups and CPU
//       time over S seconds while it waits for each button; the peak
//       resident size; --stop-after closes the program's window once one of
//       those screens is shown; several programs take turns, run by run; --click-floor clicks the middle of a window
//       named "floor" too (vanishio-floor-xlib --click); with --trace, the program's own trace (VANISHIO_TRACE) joined
//       with what was seen, as lateness against each tick's due time.

// Watcher.h includes the screen tables before Xlib, whose macros (None,
// Button1, ...) would otherwise rewrite their names.
#include "Probe.h"
#include "ThreadSamples.h"
#include "Watcher.h"
#include "screens/ScreenTable.h"
#include "tests/support/ChildProcess.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

struct Summary {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Quantile(double q) const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const double at = q * static_cast<double>(v.size() - 1);
        const auto lo = static_cast<std::size_t>(at);
        const std::size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
    }
    std::string Line(const char* unit = "ms") const {
        if (values.empty()) return "no samples";
        char text[160];
        std::snprintf(text, sizeof text, "median %.3f %s, min %.3f, p90 %.3f, max %.3f (n=%zu)", Quantile(0.5), unit,
                      Quantile(0), Quantile(0.9), Quantile(1), values.size());
        return text;
    }
};

// ---- The program under test ---------------------------------------------------

using namespace vanishio::bench;

std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    auto child = std::make_unique<ChildProcess>(vanishio::testing::ChildSpec{.argv = argv, .set = env});
    if (!child->Started() || child->PidFd() < 0) Die("cannot start " + argv[0]);
    return child;
}

Nanos StartedAt(const ChildProcess& child) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(child.StartedAt().time_since_epoch()).count();
}

// Waits for it to end; its exit status (128 + the signal that ended it) and
// its peak resident size in KiB.
std::pair<int, long> Reap(ChildProcess& child) {
    rusage usage{};
    const int status = child.Reap(&usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss};
}

// Gives up on the program: Die leaves by exit, which runs no destructor, so
// the program would be left running on the display.
[[noreturn]] void GiveUp(ChildProcess& child, const std::string& message) {
    child.Signal(SIGKILL);
    Reap(child);
    Die(message);
}

// ---- startup --------------------------------------------------------------------

// The programs take turns, run by run, so that whatever else the machine is
// doing falls on all of them alike; the first is the one the others are
// measured against.
int Startup(int runs, const std::vector<std::vector<std::string>>& programs) {
    Watcher observer;
    std::vector<Summary> times(programs.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const auto child = Start(programs[p], {});
            const auto next = observer.Next(*child, Now() + 10'000'000'000);
            const auto* shown = std::get_if<Shown>(&next);
            if (!shown) GiveUp(*child, programs[p][0] + " showed no window");
            times[p].Add(Ms(shown->at - StartedAt(*child)));
            if (i == 0)
                std::printf("%s: first window %s, middle pixel 0x%06lx\n",
                            std::filesystem::path(programs[p][0]).filename().c_str(),
                            observer.ScreenOf(shown->client).c_str(), observer.MiddlePixel(shown->client));
            child->Signal(SIGKILL);
            Reap(*child);
            SleepFor(0.1);  // let the window manager forget the window
        }
    for (std::size_t p = 0; p < programs.size(); ++p)
        std::printf("start-up %-26s %s, %.2f x the first\n", std::filesystem::path(programs[p][0]).filename().c_str(),
                    times[p].Line().c_str(), times[p].Quantile(0.5) / times[0].Quantile(0.5));
    return 0;
}

// ---- drive ------------------------------------------------------------------------

struct Options {
    int runs = 1;
    double idle = 0;
    double settle = 3;
    std::set<std::string> stopAfter;  // screens (or window titles) after which the window is closed
    bool trace = false;
    bool keepTrace = false;
    bool clickFloor = false;
    bool quiet = false;                              // the summaries only
    std::vector<std::vector<std::string>> programs;  // each after a "--"
};

struct ShownScreen {
    std::string screen;
    Window client;
    Nanos at;
};

struct TraceFigures {
    Summary wake, cue, show, shown;
    std::vector<std::string> lines;
};

// Joins the program's trace (what it was due to do and when it did it) with
// the times its windows were seen on the screen.
void JoinTrace(const std::string& path, const std::vector<ShownScreen>& seen, TraceFigures& figures) {
    std::ifstream trace(path);
    Nanos due = 0;       // of the tick being delivered
    bool timed = false;  // false after an input: what follows is no timer's doing
    std::string dueWhat;
    for (std::string line; std::getline(trace, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "tick") {
            Nanos d = 0, woke = 0;
            std::string screen;
            in >> d >> woke >> screen;
            due = d;
            timed = true;
            dueWhat = screen;
            figures.wake.Add(Ms(woke - d));
        } else if (kind == "input") {
            timed = false;
        } else if (kind == "cue" && timed) {
            std::string cue;
            Nanos at = 0;
            in >> cue >> at;
            figures.cue.Add(Ms(at - due));
            char text[160];
            std::snprintf(text, sizeof text, "  %-18s cue  %-8s +%.3f ms", dueWhat.c_str(), cue.c_str(), Ms(at - due));
            figures.lines.push_back(text);
        } else if (kind == "show" && timed) {
            unsigned long xid = 0;
            Nanos at = 0;
            in >> xid >> at;
            figures.show.Add(Ms(at - due));
            std::string name = "?";
            double shownLate = -1;
            for (const ShownScreen& s : seen)
                if (s.client == xid) {
                    name = s.screen;
                    shownLate = Ms(s.at - due);
                    figures.shown.Add(shownLate);
                }
            char text[200];
            std::snprintf(text, sizeof text, "  %-18s show %-10s +%.3f ms requested, +%.3f ms on the screen",
                          dueWhat.c_str(), name.c_str(), Ms(at - due), shownLate);
            figures.lines.push_back(text);
        }
    }
}

const vanishio::ControlDef* ButtonOf(const std::string& screen) {
    if (const vanishio::ScreenDef* s = vanishio::screens::ScreenNamed(screen))
        for (const vanishio::ControlDef& c : s->controls)
            if (c.kind == vanishio::ControlKind::CommandButton) return &c;
    return nullptr;
}

// Why a run was given up: what the probe waited a minute for.
std::string NothingHappened(const std::vector<std::string>& program, const std::vector<ShownScreen>& seen,
                            const std::optional<std::pair<std::string, Nanos>>& released) {
    const std::string name = std::filesystem::path(program[0]).filename();
    if (released)
        return name + ": " + released->first +
               " was clicked and no next window was shown, nor did the program end, within a minute: the click "
               "did not reach the window, or the program did not act on it";
    if (seen.empty()) return name + ": no window was shown within a minute of its start";
    return name + ": " + seen.back().screen + " was shown and nothing followed within a minute";
}

struct ProgramFigures {
    Summary clicks, peaks;
    TraceFigures trace;
    bool quiet = true;
};

// One run of one program, from its start to its end.
void DriveOnce(Watcher& observer, const Options& options, const std::vector<std::string>& program,
               const std::string& tracePath, ProgramFigures& figures) {
    std::vector<std::string> env;
    if (options.trace) env.push_back("VANISHIO_TRACE=" + tracePath);
    const auto started = Start(program, env);
    ChildProcess& child = *started;
    std::vector<ShownScreen> seen;
    std::optional<std::pair<std::string, Nanos>> released;  // the screen clicked and when
    for (;;) {
        const auto next = observer.Next(child, Now() + 60'000'000'000);
        if (std::holds_alternative<TimedOut>(next)) GiveUp(child, NothingHappened(program, seen, released));
        if (const auto* ended = std::get_if<Ended>(&next)) {
            if (released) {
                figures.clicks.Add(Ms(ended->at - released->second));
                if (!options.quiet)
                    std::printf("click %-10s -> the program's end: %.3f ms\n", released->first.c_str(),
                                Ms(ended->at - released->second));
            }
            break;
        }
        const Shown shown = std::get<Shown>(next);
        const std::string screen = observer.ScreenOf(shown.client);
        seen.push_back({screen, shown.client, shown.at});
        if (!options.quiet) std::printf("shown %-10s at %9.3f ms\n", screen.c_str(), Ms(shown.at - StartedAt(child)));
        if (released) {
            figures.clicks.Add(Ms(shown.at - released->second));
            if (!options.quiet)
                std::printf("click %-10s -> %-10s shown: %.3f ms\n", released->first.c_str(), screen.c_str(),
                            Ms(shown.at - released->second));
            if (options.keepTrace)
                std::printf("  released at %lld, shown at %lld\n", static_cast<long long>(released->second),
                            static_cast<long long>(shown.at));
            released.reset();
        }
        if (options.stopAfter.contains(screen)) {
            observer.Close(shown.client);  // as the window manager's close box would
            if (!std::holds_alternative<Ended>(observer.Next(child, Now() + 10'000'000'000))) child.Signal(SIGKILL);
            break;
        }
        if (screen == "floor" && options.clickFloor) {
            SleepFor(0.1);
            released = std::pair{screen, observer.ClickMiddle(shown.client)};
        } else if (const vanishio::ControlDef* button = ButtonOf(screen)) {
            if (options.idle > 0) {
                SleepFor(options.settle);
                const auto before = SampleThreads(child.Pid());
                SleepFor(options.idle);
                figures.quiet = ReportIdle(screen, options.idle, before, SampleThreads(child.Pid())) && figures.quiet;
            }
            SleepFor(0.1);  // no one clicks the instant a window appears
            // Where the program puts the button at the display's density,
            // inside any border the screen draws.
            const int dpi = observer.Dpi();
            const vanishio::Rect box = vanishio::BoxPixels(*button, dpi);
            const int border = vanishio::DrawnBorder(*vanishio::screens::ScreenNamed(screen), dpi);
            released = std::pair{
                screen, observer.Click(shown.client, border + box.x + box.width / 2, border + box.y + box.height / 2)};
        }
    }
    const auto [exitStatus, peak] = Reap(child);
    figures.peaks.Add(static_cast<double>(peak) / 1024.0);
    if (!options.quiet)
        std::printf("%s: exit status %d, peak resident %.1f MiB\n",
                    std::filesystem::path(program[0]).filename().c_str(), exitStatus,
                    static_cast<double>(peak) / 1024.0);
    if (options.trace) {
        JoinTrace(tracePath, seen, figures.trace);
        if (options.keepTrace) std::printf("trace kept in %s\n", tracePath.c_str());
        else std::filesystem::remove(tracePath);
    }
}

// The programs take turns, run by run, as in Startup.
int Drive(const Options& options) {
    Watcher observer;
    std::vector<ProgramFigures> figures(options.programs.size());
    for (int run = 0; run < options.runs; ++run)
        for (std::size_t p = 0; p < options.programs.size(); ++p)
            DriveOnce(observer, options, options.programs[p],
                      "/tmp/vanishio-trace." + std::to_string(::getpid()) + "." + std::to_string(run) + "." +
                          std::to_string(p),
                      figures[p]);
    for (std::size_t p = 0; p < options.programs.size(); ++p) {
        const ProgramFigures& f = figures[p];
        const ProgramFigures& first = figures.front();
        std::printf("== %s\n", std::filesystem::path(options.programs[p][0]).filename().c_str());
        std::printf("peak resident: %s, %.2f x the first\n", f.peaks.Line("MiB").c_str(),
                    f.peaks.Quantile(0.5) / first.peaks.Quantile(0.5));
        if (!f.clicks.values.empty())
            std::printf("click to next screen: %s%s\n", f.clicks.Line().c_str(),
                        first.clicks.values.empty()
                            ? ""
                            : (", " + std::to_string(f.clicks.Quantile(0.5) / first.clicks.Quantile(0.5)).substr(0, 4) +
                               " x the first")
                                  .c_str());
        if (options.idle > 0) std::printf("idle: %s\n", f.quiet ? "no wake-up and no CPU time" : "NOT quiet");
        if (options.trace && !f.trace.wake.values.empty()) {
            for (const std::string& line : f.trace.lines) std::printf("%s\n", line.c_str());
            std::printf("lateness, tick woke the program: %s\n", f.trace.wake.Line().c_str());
            std::printf("lateness, cue started:           %s\n", f.trace.cue.Line().c_str());
            std::printf("lateness, screen requested:      %s\n", f.trace.show.Line().c_str());
            std::printf("lateness, screen on the screen:  %s\n", f.trace.shown.Line().c_str());
        }
    }
    return 0;
}

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: vanishio-xprobe startup [--runs N] -- FLOOR ARGS... [-- PROGRAM ARGS...]...\n"
                 "       vanishio-xprobe drive [--runs N] [--idle S] [--settle S] [--stop-after SCREEN,...] "
                 "[--click-floor] [--quiet] [--trace | --keep-trace] -- PROGRAM ARGS... [-- PROGRAM ARGS...]...\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) Usage();
    const std::string mode = argv[1];
    Options options;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string flag = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage();
            return argv[++i];
        };
        if (flag == "--runs") options.runs = std::stoi(value());
        else if (flag == "--idle") options.idle = std::stod(value());
        else if (flag == "--settle") options.settle = std::stod(value());
        else if (flag == "--stop-after") {
            std::istringstream names(value());
            for (std::string name; std::getline(names, name, ',');) options.stopAfter.insert(name);
        } else if (flag == "--trace") options.trace = true;
        else if (flag == "--keep-trace") options.trace = options.keepTrace = true;
        else if (flag == "--click-floor") options.clickFloor = true;
        else if (flag == "--quiet") options.quiet = true;
        else Usage();
    }
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) options.programs.emplace_back();
        else options.programs.back().emplace_back(argv[i]);
    }
    std::erase_if(options.programs, [](const auto& p) { return p.empty(); });
    if (options.programs.empty()) Usage();
    if (mode == "startup") return Startup(options.runs, options.programs);
    if (mode == "drive") return Drive(options);
    Usage();
}
