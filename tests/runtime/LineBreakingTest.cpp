// The line breaker against a fake font in which every character is one unit
// wide, so each case reads as a picture of its lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/LineBreaking.h"

namespace vanishio {
namespace {

// Width is the byte count, so a case's `width` is simply how many characters fit on a line.
struct OneUnitEach final : Measure {
    int Width(std::string_view text) const override { return static_cast<int>(text.size()); }
};

// A Line holds a position and a length, not text, so `caption` must be the very one that was
// broken. The texts are copies and outlive the lines.
std::vector<std::string> Texts(std::string_view caption, const std::vector<Line>& lines) {
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.emplace_back(caption.substr(line.begin, line.length));
    return texts;
}

// `lines` and `widths` run in parallel. "abc de" at width 5 gives "abc " and "de" with widths 3
// and 2: the space stays in the first line's text but is left out of its width.
struct Case {
    const char* what;
    std::string_view caption;
    int width;
    std::vector<std::string> lines;  // each with the spaces that hang at its end
    std::vector<int> widths;         // what counts for fitting and alignment
};

class BreakLinesTest : public testing::TestWithParam<Case> {};

// Texts and widths are compared separately, so a line cut in the right place but measured wrongly
// still fails.
TEST_P(BreakLinesTest, CutsAsTheRulesSay) {
    const Case& c = GetParam();
    const std::vector<Line> lines = BreakLines(c.caption, c.width, OneUnitEach{});
    EXPECT_EQ(Texts(c.caption, lines), c.lines);
    std::vector<int> widths;
    for (const Line& line : lines) widths.push_back(line.width);
    EXPECT_EQ(widths, c.widths);
}

// Spaces can fill a line or hang from one. Eleven spaces before "ab" at width 4 go 4, 4 and 3, and
// as 3 + 2 is over 4 the word starts a new line; six go 4 and 2, and as 2 + 2 fits, the word joins
// them. Cases are named by index because a test name cannot hold the spaces in `what`.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLinesTest,
    testing::Values(
        Case{"fits exactly", "abc de", 6, {"abc de"}, {6}},
        Case{"one short of fitting", "abc de", 5, {"abc ", "de"}, {3, 2}},
        Case{"the word crossing the edge begins the next line", "ab cd ef", 7, {"ab cd ", "ef"}, {5, 2}},
        Case{"a word wider than the line is cut where it stops fitting",
             "abcdefghij kl",
             4,
             {"abcd", "efgh", "ij ", "kl"},
             {4, 4, 2, 2}},
        Case{"a long word after a short one starts its own line first",
             "ab cdefgh",
             4,
             {"ab ", "cdef", "gh"},
             {2, 4, 2}},
        Case{"leading spaces indent the first line", "  ab cd", 5, {"  ab ", "cd"}, {4, 2}},
        Case{"two spaces after a full stop stay two", "Hi.  Yo there", 8, {"Hi.  Yo ", "there"}, {7, 5}},
        Case{"spaces at a break hang and do not count", "abc   def", 3, {"abc   ", "def"}, {3, 3}},
        Case{"a run of spaces longer than a line fills lines of its own",
             "           ab",
             4,
             {"    ", "    ", "   ", "ab"},
             {4, 4, 3, 2}},
        Case{"the rest of a run stays before the word when both fit", "      ab", 4, {"    ", "  ab"}, {4, 4}},
        Case{"a caption of one space is one line", " ", 10, {" "}, {1}},
        Case{"trailing spaces of the caption hang", "ab  ", 2, {"ab  "}, {2}},
        Case{"narrower than one character still moves on", "abc", 0, {"a", "b", "c"}, {1, 1, 1}},
        Case{"an empty caption has no lines", "", 5, {}, {}}),
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

// The widths run from 0, narrower than one character, to one more than the whole caption. Joining
// the lines must give the caption back, so no character is dropped, repeated or moved at any
// break.
TEST(BreakLines, LinesTileTheCaptionWhateverTheWidth) {
    const std::string_view caption = "  Try it again.  This time, just concentrate...  don't click!    x";
    for (int width = 0; width <= static_cast<int>(caption.size()) + 1; ++width) {
        std::string joined;
        for (const std::string& text : Texts(caption, BreakLines(caption, width, OneUnitEach{}))) joined += text;
        EXPECT_EQ(joined, caption) << "width " << width;
    }
}

// 37 spaces, then the word, in the 85-pixel inner area of the box: whatever
// the widths, the word is never on the top line, and nothing is lost.
TEST(BreakLines, PoofWordGoesBelowTheTopLine) {
    // The word is 7 characters of 9 units, 63 in all, so it fits whole in 85 but never beside the
    // full run: even at one unit a space, 37 + 63 is 100.
    const std::string caption = std::string(37, ' ') + "(Poof!)";
    struct Proportional final : Measure {
        int space;
        int Width(std::string_view text) const override {
            int w = 0;
            for (char c : text) w += c == ' ' ? space : 9;
            return w;
        }
    };
    // The space's width decides what is left before the word. At 5 units a line takes 17 spaces,
    // so the run goes 17, 17 and 3, and 15 + 63 = 78 lets the word share the last line; at 6 the 9
    // left over take 54, and 54 + 63 is too wide.
    for (int space = 1; space <= 6; ++space) {
        Proportional font;
        font.space = space;
        const std::vector<Line> lines = BreakLines(caption, 85, font);
        // This has to stop the test on failure, since front() and back() below need lines to
        // exist.
        ASSERT_GE(lines.size(), 2u) << "space " << space;
        EXPECT_EQ(caption.substr(lines.front().begin, lines.front().length).find('('), std::string::npos);
        // Taken to the caption's end, not by the line's length, so the check covers everything
        // from the last line's start. The first non-space must lie exactly 7 characters from the
        // end, where the opening bracket is.
        const std::string last = caption.substr(lines.back().begin);
        EXPECT_TRUE(last.ends_with("(Poof!)") && last.find_first_not_of(' ') == last.size() - 7)
            << "space " << space << ": the word whole on the last line, after what is left of the run";
    }
}

}  // namespace
}  // namespace vanishio
