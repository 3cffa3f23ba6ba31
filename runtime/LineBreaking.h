#pragma once
// Cutting a label's caption into lines that fit its inner width. Pure: it
// sees the font only through Measure, so its rules are tested with a fake.
//
// The rules: a line ends at a word's start and holds as much as fits; a word
// that would cross the right edge begins the next line; a word (or a run of
// spaces at a line's start) wider than the whole line is cut after its last
// character that fits and goes on at the start of the next line. Nothing is
// trimmed or collapsed. Spaces at a break stay on the line they end and hang
// past its right edge: they do not count toward fitting or alignment, as in
// classic word-wrap. A line that starts with spaces counts them like any
// character, so leading spaces indent and a long run of them fills lines of
// its own before the next word.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vanishio {

class Measure {
public:
    virtual ~Measure() = default;
    // Width in pixels of `text` set on one line.
    virtual int Width(std::string_view text) const = 0;
};

struct Line {
    std::size_t begin = 0;   // into the caption
    std::size_t length = 0;  // hanging spaces included: the lines tile the caption
    int width = 0;           // what counts for fitting and alignment
    bool operator==(const Line&) const = default;
};

// Every character of `caption` lands in exactly one line, in order. An empty
// caption has no lines.
std::vector<Line> BreakLines(std::string_view caption, int width, const Measure& measure);

}  // namespace vanishio
