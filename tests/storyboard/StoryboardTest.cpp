/*
 * Checks the storyboard both as a program and as a library. RunStoryboard starts the executable
 * through a shell for the timeline, PNG and bad-argument tests, while PlayThrough and DrawSheet
 * are called directly where a test needs the beats, shots or pixels themselves. For the timeline,
 * ReadTimeline turns the printed text into Line values, TimeOf picks out the moments that depend
 * on the user, and Nominal builds the whole expected list from those moments, so that one vector
 * comparison covers order, names and times.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/offscreen/OffscreenDesktop.h"
#include "storyboard/Sheet.h"
#include "storyboard/Storyboard.h"

namespace vanishio::storyboard {
namespace {

struct Line {
    long long ms;
    std::string what;  // "show frmCard6", "sound RECYCLE", "end"
    bool operator==(const Line&) const = default;
};

// gtest finds this operator and prints a failed timeline comparison as readable rows instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line) { return out << line.ms << ' ' << line.what; }

// What the program prints, and how it ended.
struct Output {
    std::string text;
    // As pclose gives it: a wait status, not an exit code. It is 0 only after a normal exit with
    // code 0, and stays -1 if the pipe could not be opened.
    int status;
};

// The shell splits the arguments, so callers may add a redirection such as 2>/dev/null, and an
// empty argument simply vanishes. Only standard output is captured.
Output RunStoryboard(const std::string& arguments) {
    const std::string command = std::string(VANISHIO_STORYBOARD) + " " + arguments;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    Output out{"", -1};
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.text.append(buffer, n);
    // Called only after reading to the end, so the program is never cut off while writing. The
    // release keeps the deleter from closing the same stream a second time.
    out.status = ::pclose(pipe.release());
    return out;
}

// A row "2500 show frmWelcome" becomes ms 2500 and what "show frmWelcome": std::ws drops the blank
// after the number, and getline keeps the blanks within the rest.
std::vector<Line> ReadTimeline(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        std::istringstream fields(row);
        Line line;
        fields >> line.ms >> std::ws;
        std::getline(fields, line.what);
        lines.push_back(line);
    }
    return lines;
}

// nth counts from 0 and goes down only on a match, since && skips the decrement for other rows.
// With nth 1 the first match is passed over and the second one's time is returned.
std::optional<long long> TimeOf(const std::vector<Line>& lines, const std::string& what, int nth = 0) {
    for (const Line& line : lines)
        if (line.what == what && nth-- == 0) return line.ms;
    return std::nullopt;
}

// The trick's nominal timeline with Next pressed at t0 and Draw Six at t1;
// with a click on the cards `click` ms after they came up, the rebuke and
// the cards again, and the rest later by click + 7000.
std::vector<Line> Nominal(long long t0, long long t1, std::optional<long long> click) {
    std::vector<Line> lines{
        {0, "show frmFlash"},         {2500, "show frmWelcome"},    {t0, "sound CHIMES"},
        {t0, "show frmBegin"},        {t1, "sound CHIMES"},         {t1, "show frmShuffle"},
        {t1 + 1500, "sound RECYCLE"}, {t1 + 3000, "sound RECYCLE"}, {t1 + 4000, "show frmCard6"},
    };
    // With t1 = 5000 and a click after 1000, the cards come up at 9000, the rebuke at 10000 and
    // the cards again at 17000. Then s is 13000 and frmDelete1 is due at 22000, against 14000
    // without the click.
    long long cards = t1 + 4000;
    if (click) {
        lines.push_back({cards + *click, "sound CHORD"});
        lines.push_back({cards + *click, "show frmDuh"});
        cards += *click + 7000;
        lines.push_back({cards, "show frmCard6"});
    }
    const long long s = cards - 4000;  // the nominal table's zero, moved by the detour
    const std::vector<Line> rest{
        {s + 9000, "show frmDelete1"}, {s + 10500, "sound RECYCLE"}, {s + 12000, "sound RECYCLE"},
        {s + 13500, "sound RECYCLE"},  {s + 14000, "sound NOTIFY"},  {s + 14000, "show frmCard5"},
        {s + 19000, "show frmFinal"},  {s + 28000, "show frmA20"},
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

TEST(Storyboard, TimelineIsTheTricksNominalOne) {
    struct Case {
        const char* arguments;
        bool clicksCards;
    };
    // At 192 dpi the user's clicks go where the buttons and cards are drawn there.
    for (const Case& c :
         {Case{"--timeline", false}, Case{"--timeline --duh", true}, Case{"--timeline --dpi 192 --duh", true}}) {
        SCOPED_TRACE(c.arguments);
        const Output out = RunStoryboard(c.arguments);
        ASSERT_EQ(out.status, 0) << out.text;
        std::vector<Line> lines = ReadTimeline(out.text);

        // The user's moments: when the buttons were pressed, when the cards were clicked.
        const auto t0 = TimeOf(lines, "sound CHIMES"), t1 = TimeOf(lines, "sound CHIMES", 1);
        // Both must be there before they are dereferenced below; ASSERT leaves the test, EXPECT
        // would go on.
        ASSERT_TRUE(t0 && t1) << out.text;
        EXPECT_GT(*t0, 2500);
        EXPECT_GT(*t1, *t0);
        std::optional<long long> click;
        if (c.clicksCards) {
            const auto chord = TimeOf(lines, "sound CHORD");
            ASSERT_TRUE(chord) << out.text;
            // Turned into a delay after frmCard6 came up, which is how Nominal wants it. It must
            // stay under 5000, because frmDelete1 would replace the cards 5000 ms after they
            // appeared.
            click = *chord - (*t1 + 4000);
            EXPECT_GT(*click, 0);
            EXPECT_LT(*click, 5000);
        }

        // The program ends on OK, a moment after frmA20 came up.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().what, "end");
        const long long end = lines.back().ms;
        // Nominal has no "end" row, as its time depends on the user. It is taken off here and
        // checked separately against the last screen.
        lines.pop_back();
        EXPECT_EQ(lines, Nominal(*t0, *t1, click));
        EXPECT_GT(end, lines.back().ms);
    }
}

TEST(Storyboard, EveryScreenShownHasItsShotAsItsWindowShowedIt) {
    const Story run = PlayThrough({.duh = true});
    std::vector<std::string> shown;
    for (const Beat& b : run.beats)
        if (b.kind == Beat::Kind::Screen) shown.push_back(b.what);
    // Names are gathered in shot order and compared as a list, so a missing, extra or misplaced
    // shot fails, and so does one shot standing for a screen shown twice.
    std::vector<std::string> shots;
    for (const Shot& s : run.shots) {
        shots.push_back(s.screen);
        SCOPED_TRACE(s.screen);
        EXPECT_EQ(s.image.width, s.request.width);
        EXPECT_EQ(s.image.height, s.request.height);
        EXPECT_FALSE(s.image.pixels.empty());
    }
    EXPECT_EQ(shots, shown);
    // The rebuke brings frmDuh and a second frmCard6, so eleven screens instead of nine. ASSERT,
    // because the indexes below need them.
    ASSERT_EQ(run.shots.size(), 11u);
    EXPECT_EQ(run.shots[0].request.frame, Frame::Undecorated);  // frmFlash
    EXPECT_EQ(run.shots[1].request.frame, Frame::TitleBar);     // frmWelcome
    EXPECT_EQ(run.shots[9].request.frame, Frame::Undecorated);  // frmFinal, which draws its border
}

// The sheet shows each window's image unchanged: find the frmFinal shot,
// its own 1-pixel border included, and compare it pixel by pixel.
TEST(Storyboard, SheetHoldsEachWindowsImageInsideItsFrame) {
    const Story run = PlayThrough({});
    const Bitmap sheet = DrawSheet(run, "test");
    // Without the rebuke frmFinal is the eighth screen, index 7; in the test above the two extra
    // screens put it at index 9.
    const Shot& final = run.shots.at(7);
    ASSERT_EQ(final.screen, "frmFinal");
    const auto matchesAt = [&](int x, int y) {
        for (int row = 0; row < final.image.height; ++row)
            for (int col = 0; col < final.image.width; ++col)
                if (sheet.at(x + col, y + row) != final.image.at(col, row)) return false;
        return true;
    };
    ASSERT_EQ(final.image.at(0, 0), OpaquePixel(0x000000)) << "the border, in the window frame colour";
    int found = 0;
    // Tries each position in the loops' range, comparing two pixels first so that the full
    // comparison runs only at likely places. Counting the matches, rather than stopping at one,
    // also catches an image drawn twice.
    for (int y = 0; y + final.image.height < sheet.height; ++y)
        for (int x = 0; x + final.image.width < sheet.width; ++x)
            if (sheet.at(x, y) == final.image.at(0, 0) && sheet.at(x + 1, y + 1) == final.image.at(1, 1) &&
                matchesAt(x, y))
                ++found;
    EXPECT_EQ(found, 1);
}

TEST(Storyboard, WritesThePngItNames) {
    // The process id keeps test runs going on at the same time from writing over each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vanishio-storyboard-" + std::to_string(::getpid()) + ".png"))
            .string();
    const Output out = RunStoryboard("--duh -o " + path);
    ASSERT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(out.text, path + "\n");
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports an unreadable file through the status of the surface it returns, not through a
    // null pointer.
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(cairo_image_surface_get_width(png), 0);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);

    EXPECT_NE(RunStoryboard("-o /nonexistent-folder/x.png 2>/dev/null").status, 0);
    EXPECT_NE(RunStoryboard("--bogus 2>/dev/null").status, 0);
    // The empty string disappears in the shell, so that case tests --dpi with no value after it.
    for (const char* dpi : {"0", "47", "481", "192dpi", ""})
        EXPECT_NE(RunStoryboard(std::string("--timeline --dpi ") + dpi + " 2>/dev/null").status, 0) << dpi;
}

}  // namespace
}  // namespace vanishio::storyboard
