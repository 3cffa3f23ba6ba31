// vanishio-storyboard [--duh] [--dpi N] [--timeline] [-o FILE.png]
//
// Plays one whole run of the trick off-screen (see Storyboard.h) and writes
// it as one picture; --timeline prints the run's timeline instead (and the
// picture too when -o names one). --dpi runs it on a desktop of that
// density (48 to 480, as a desktop's own is taken).

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Desktop.h"
#include "platform/picture/PngWriter.h"
#include "storyboard/Sheet.h"
#include "storyboard/Storyboard.h"
#include "tools/DpiArgument.h"

namespace {

constexpr std::string_view kUsage = "usage: vanishio-storyboard [--duh] [--dpi N] [--timeline] [-o FILE.png]\n";

// docs/ when run from the project's root, else the current folder.
std::string DefaultOutput(const vanishio::storyboard::Options& options) {
    std::error_code ec;
    std::string suffix = options.duh ? "-duh" : "";
    if (options.dpi != vanishio::kStandardDpi) suffix += "-" + std::to_string(options.dpi) + "dpi";
    suffix += ".png";
    if (std::filesystem::is_directory("docs", ec)) return "docs/storyboard" + suffix;
    return "vanishio-storyboard" + suffix;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vanishio::storyboard;
    Options options;
    bool timeline = false;
    std::optional<std::string> output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--duh") {
            options.duh = true;
        } else if (arg == "--dpi" && i + 1 < argc) {
            const std::optional<int> dpi = vanishio::ParseDpi(argv[++i]);
            if (!dpi) {
                std::cerr << "vanishio-storyboard: " << vanishio::DpiArgumentRange() << '\n';
                return 2;
            }
            options.dpi = *dpi;
        } else if (arg == "--timeline") {
            timeline = true;
        } else if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }

    const Story run = PlayThrough(options);
    if (timeline) std::cout << TimelineText(run);
    if (timeline && !output) return 0;

    const std::string path = output.value_or(DefaultOutput(options));
    std::string title = options.duh ? "Vanishio: one run, clicking the cards once" : "Vanishio: one run";
    if (options.dpi != vanishio::kStandardDpi) title += ", at " + std::to_string(options.dpi) + " dpi";
    if (const auto written = WritePng(DrawSheet(run, title), path); !written) {
        std::cerr << "vanishio-storyboard: cannot write " << written.error().message << '\n';
        return 1;
    }
    std::cout << path << '\n';
    return 0;
}
