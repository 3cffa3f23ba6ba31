// Bringing the splash to its drawn size at 144 dpi (1.5 times, area
// averaged) beside the same at 192 dpi (twice, each pixel replicated), and
// the one's time as a ratio to the other's, measured in the same run. The
// cards on frmCard6 at 144 dpi follow, as a screen change scales them.
// Prints figures only.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "runtime/PictureScaling.h"
#include "runtime/Pictures.h"
#include "screens/ScreenTable.h"

namespace {

using namespace vanishio;

struct Scaling {
    const ControlDef* image;
    Bitmap natural;
};

// Each picture of the screen, decoded, with the control that draws it.
std::vector<Scaling> PicturesOf(std::string_view screen) {
    std::vector<Scaling> pictures;
    for (const ControlDef& c : screens::ScreenNamed(screen)->controls)
        if (c.kind == ControlKind::Image && c.Picture) {
            auto decoded = DecodePicture(*c.Picture);
            if (!decoded) {
                std::fprintf(stderr, "%s: %s\n", std::string(c.name).c_str(), decoded.error().message.c_str());
                std::exit(1);
            }
            pictures.push_back({&c, decoded->Natural()});
        }
    return pictures;
}

// The size a screen's load draws the picture at.
std::pair<int, int> DrawnSize(const Scaling& s, int dpi) {
    const Rect standard = InnerArea(*s.image, BoxPixels(*s.image), kStandardDpi),
               inner = InnerArea(*s.image, BoxPixels(*s.image, dpi), dpi);
    return {DrawnLength(s.natural.width, standard.width, inner.width),
            DrawnLength(s.natural.height, standard.height, inner.height)};
}

void ScaleScreen(benchmark::State& state, std::string_view screen, int dpi) {
    const std::vector<Scaling> pictures = PicturesOf(screen);
    std::size_t pixels = 0;
    for (const Scaling& s : pictures) {
        const auto [w, h] = DrawnSize(s, dpi);
        pixels += static_cast<std::size_t>(w) * h;
    }
    for (auto _ : state)
        for (const Scaling& s : pictures) {
            const auto [w, h] = DrawnSize(s, dpi);
            benchmark::DoNotOptimize(ScalePicture(s.natural, w, h));
        }
    state.counters["drawn_pixels"] = static_cast<double>(pixels);
}

// Keeps each benchmark's time a drawn pixel, to set them side by side at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Scale/frmFlash/144dpi", ScaleScreen, "frmFlash", 144);
    benchmark::RegisterBenchmark("Scale/frmFlash/192dpi", ScaleScreen, "frmFlash", 192);
    benchmark::RegisterBenchmark("Scale/frmCard6/144dpi", ScaleScreen, "frmCard6", 144);
    benchmark::RegisterBenchmark("Scale/frmCard6/192dpi", ScaleScreen, "frmCard6", 192);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* screen : {"frmFlash", "frmCard6"}) {
        const std::string at144 = std::string("Scale/") + screen + "/144dpi",
                          at192 = std::string("Scale/") + screen + "/192dpi";
        if (reporter.times.contains(at144) && reporter.times.contains(at192))
            std::printf("%s: 144 dpi takes %.2f x the time of 192 dpi\n", screen,
                        reporter.times[at144] / reporter.times[at192]);
    }
    return 0;
}
