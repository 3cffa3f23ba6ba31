// Memory over a long run: the real trick on the in-memory desktop and its
// virtual clock, taken to the six cards and then round the rebuke loop
// (click the cards, frmDuh for 7 s, the cards again) a thousand times. Every
// trip loads and unloads two screens with all their pictures, so a leak of
// any of it shows as resident size growing with the trips. Prints the
// resident size every 100 trips.
//
//   vanishio-roundtrip-memory [TRIPS]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/offscreen/OffscreenDesktop.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"
#include "tests/support/Silence.h"

namespace {

using namespace vanishio;
using vanishio::testing::Silence;
using namespace std::chrono_literals;

long StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;)
        if (word == key) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int trips = argc > 1 ? std::atoi(argv[1]) : 1000;
    OffscreenDesktop desktop;
    Silence sound;
    screens::Trick trick(desktop, sound);
    ScreenManager& manager = trick.Manager();

    auto runFor = [&](Milliseconds span) {
        desktop.SetHorizon(desktop.Now() + span);
        manager.RunUntilIdle();
    };
    auto press = [&](const ScreenDef& screen, std::string_view control) {
        const ControlDef* c = screen.Find(control);
        desktop.Click(manager.WindowOf(screen.name).value(), TwipsToPixels(c->Left + c->Width / 2),
                      TwipsToPixels(c->Top + c->Height / 2));
    };
    auto onlyLoaded = [&](std::string_view screen) {
        const auto loaded = manager.LoadedScreens();
        if (loaded.size() == 1 && loaded[0] == screen) return;
        std::fprintf(stderr, "vanishio-roundtrip-memory: expected %s alone\n", std::string(screen).c_str());
        std::exit(1);
    };

    trick.Start();
    runFor(3000ms);
    press(screens::frmWelcome, "cmdNext");
    runFor(1000ms);
    press(screens::frmBegin, "cmdShuffle");
    runFor(4000ms);
    onlyLoaded("frmCard6");
    std::printf("trips  VmRSS KiB  VmHWM KiB\n%5d  %9ld  %9ld\n", 0, StatusKiB("VmRSS:"), StatusKiB("VmHWM:"));

    for (int trip = 1; trip <= trips; ++trip) {
        press(screens::frmCard6, "Label1");
        runFor(100ms);
        onlyLoaded("frmDuh");
        runFor(7000ms);
        onlyLoaded("frmCard6");
        desktop.ClearLog();  // the in-memory desktop's own record of every call, not the program's
        if (trip % 100 == 0) std::printf("%5d  %9ld  %9ld\n", trip, StatusKiB("VmRSS:"), StatusKiB("VmHWM:"));
    }
    return 0;
}
