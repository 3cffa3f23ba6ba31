#include "runtime/LineBreaking.h"

namespace vanishio {

namespace {

bool IsSpace(char c) { return c == ' '; }

// The width of a line as it counts: trailing spaces hang unless the line is
// nothing but spaces.
int CountedWidth(std::string_view text, const Measure& measure) {
    std::size_t end = text.size();
    while (end > 0 && IsSpace(text[end - 1])) --end;
    return measure.Width(end == 0 ? text : text.substr(0, end));
}

}  // namespace

std::vector<Line> BreakLines(std::string_view caption, int width, const Measure& measure) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < caption.size()) {
        const std::string_view rest = caption.substr(start);

        // Break opportunities: the start of each word after the first
        // character, and the end of the caption. Take the last that fits.
        std::size_t best = 0;
        int bestWidth = 0;
        for (std::size_t end = 1; end <= rest.size(); ++end) {
            const bool opportunity = end == rest.size() || (IsSpace(rest[end - 1]) && !IsSpace(rest[end]));
            if (!opportunity) continue;
            const int w = CountedWidth(rest.substr(0, end), measure);
            if (w > width) break;
            best = end;
            bestWidth = w;
        }

        if (best == 0) {
            // The first word, or the leading run of spaces, is wider than the
            // line: cut it after its last character that fits (at least one).
            best = 1;
            while (best < rest.size() && measure.Width(rest.substr(0, best + 1)) <= width) ++best;
            bestWidth = measure.Width(rest.substr(0, best));
        }

        lines.push_back({start, best, bestWidth});
        start += best;
    }
    return lines;
}

}  // namespace vanishio
