// How long a screen takes to draw: each of the ten screens rendered from its
// table with its pictures decoded once beforehand, and what the first text
// costs (setting up fontconfig and the faces). Before the benchmarks run,
// the very first render of the process is timed on its own, since
// fontconfig's one-off start-up can be seen only once.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Drawing.h"
#include "runtime/ScreenInstance.h"
#include "screens/ScreenTable.h"

namespace {

using namespace vanishio;

// A screen laid out as the screen manager lays it out when it loads it.
struct LaidOut {
    std::unique_ptr<ScreenInstance> screen;

    LaidOut(const ScreenDef& def, Renderer& renderer)
        : screen(ScreenInstance::LayOut(def, kStandardDpi, renderer).value()) {}

    Bitmap Render(Renderer& renderer, const SystemColours& colours) const {
        return renderer.Render(
            {screen->def, screen->width, screen->height, screen->controls, colours, screen->dpi, screen->look});
    }
};

void RenderScreen(benchmark::State& state, const ScreenDef* screen) {
    Renderer renderer;
    const LaidOut laidOut(*screen, renderer);
    const SystemColours colours = SystemColours::Standard();
    benchmark::DoNotOptimize(laidOut.Render(renderer, colours));  // fonts set up outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(laidOut.Render(renderer, colours));
}

// A fresh renderer each time: its faces are chosen and opened again (the
// process-wide fontconfig start-up is already behind it).
void FirstTextRender(benchmark::State& state) {
    const SystemColours colours = SystemColours::Standard();
    for (auto _ : state) {
        Renderer renderer;
        const LaidOut laidOut(screens::frmWelcome, renderer);
        benchmark::DoNotOptimize(laidOut.Render(renderer, colours));
    }
}

}  // namespace

int main(int argc, char** argv) {
    {
        const auto start = std::chrono::steady_clock::now();
        Renderer renderer;
        const LaidOut laidOut(screens::frmWelcome, renderer);
        benchmark::DoNotOptimize(laidOut.Render(renderer, SystemColours::Standard()));
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("first text render of the process (fontconfig start-up included): %.2f ms\n", took.count());
    }
    for (const ScreenDef* screen : screens::kScreenTable)
        benchmark::RegisterBenchmark(("RenderScreen/" + std::string(screen->name)).c_str(), RenderScreen, screen)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FirstTextRender/frmWelcome", FirstTextRender)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
