// vanishio-storyboard [--duh] [--timeline] [-o FILE.png]
//
// Plays one whole run of the trick off-screen (see Storyboard.h) and writes
// it as one picture; --timeline prints the run's timeline instead (and the
// picture too when -o names one).

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/picture/PngWriter.h"
#include "storyboard/Sheet.h"
#include "storyboard/Storyboard.h"

namespace {

constexpr std::string_view kUsage = "usage: vanishio-storyboard [--duh] [--timeline] [-o FILE.png]\n";

// docs/ when run from the project's root, else the current folder.
std::string DefaultOutput(bool duh) {
    std::error_code ec;
    const std::string suffix = duh ? "-duh.png" : ".png";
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

    const std::string path = output.value_or(DefaultOutput(options.duh));
    const std::string title = options.duh ? "Vanishio: one run, clicking the cards once" : "Vanishio: one run";
    if (const auto written = WritePng(DrawSheet(run, title), path); !written) {
        std::cerr << "vanishio-storyboard: cannot write " << written.error().message << '\n';
        return 1;
    }
    std::cout << path << '\n';
    return 0;
}
