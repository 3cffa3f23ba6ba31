// What the command line asks for, and the program's answer to the questions
// that need no display: it gives them without opening one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Observer.h"

namespace vanishio::testing {
namespace {

using Request = CommandLine::Request;

// Builds the trace label for a failing row. The single quotes keep an empty argument visible: {""}
// gives "arguments: ''", while an empty list gives just "arguments:".
std::string Quoted(const std::vector<std::string_view>& arguments) {
    std::string quoted = "arguments:";
    for (const std::string_view argument : arguments) quoted += " '" + std::string(argument) + "'";
    return quoted;
}

// Arguments are read left to right: a later --display replaces an earlier one, and --help or
// --version ends the reading, so the --bogus after --help is no error.
TEST(CommandLineTest, ReadsWhatIsAsked) {
    const struct {
        std::vector<std::string_view> arguments;
        Request request;
        std::string_view display;  // empty: DISPLAY's
    } cases[] = {
        {{}, Request::RunTrick, ""},
        {{"--help"}, Request::ShowUsage, ""},
        {{"--version"}, Request::ShowVersion, ""},
        {{"--display", ":3"}, Request::RunTrick, ":3"},
        {{"-display", "host:1.0"}, Request::RunTrick, "host:1.0"},
        {{"--display=:3"}, Request::RunTrick, ":3"},
        {{"--display", ":1", "--display", ":2"}, Request::RunTrick, ":2"},
        // The name is whatever follows, as X programs take it.
        {{"--display", "--help"}, Request::RunTrick, "--help"},
        // Answered at once, whatever comes after.
        {{"--help", "--bogus"}, Request::ShowUsage, ""},
        {{"--display", ":3", "--version"}, Request::ShowVersion, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Quoted(c.arguments));
        const Expected<CommandLine> read = ParseCommandLine(c.arguments);
        // ASSERT leaves the whole test, so the result is not dereferenced when parsing failed; the
        // rows after it are then not tried.
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(read->request, c.request);
        // An absent display and an empty one compare equal here. The table of errors below keeps
        // them apart, since it expects an empty name to be refused.
        EXPECT_EQ(read->display.value_or(""), c.display);
    }
}

// The first wrong argument decides: --bogus before --help is an error, the reverse of the order
// accepted above. Messages repeat the option as it was spelled, with one dash or two.
TEST(CommandLineTest, NamesTheArgumentThatIsWrong) {
    const struct {
        std::vector<std::string_view> arguments;
        std::string_view error;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--bogus", "--help"}, "unknown option \"--bogus\""},
        {{"-h"}, "unknown option \"-h\""},
        {{"--Help"}, "unknown option \"--Help\""},
        {{"--help=yes"}, "unknown option \"--help=yes\""},
        {{"cards"}, "unexpected argument \"cards\""},
        {{""}, "unexpected argument \"\""},
        {{"--display"}, "--display needs the name of a display"},
        {{"-display"}, "-display needs the name of a display"},
        {{"--display", ""}, "--display needs the name of a display"},
        {{"--display="}, "--display needs the name of a display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Quoted(c.arguments));
        const Expected<CommandLine> read = ParseCommandLine(c.arguments);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message, c.error);
    }
}

TEST(CommandLineTest, TheProgramAnswersWithoutADisplay) {
    const struct {
        std::vector<std::string> arguments;
        int piped;
        int status;
        // Owns its text because the --bogus row joins two strings; a view of that temporary would
        // dangle once the table is built.
        std::string said;
    } cases[] = {
        {{"--help"}, STDOUT_FILENO, 0, Usage()},
        {{"--version"}, STDOUT_FILENO, 0, VersionLine()},
        {{"--bogus"}, STDERR_FILENO, 2, "vanishio: unknown option \"--bogus\"\n" + Usage()},
        // The display named, not DISPLAY's, is the one it tries.
        {{"--display", ":4711"}, STDERR_FILENO, 1, "vanishio: cannot open the X display \":4711\"\n"},
    };
    for (const auto& c : cases) {
        // Needs at least one argument in each row, as front() on an empty vector is undefined.
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> argv = {VANISHIO_PROGRAM};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // With DISPLAY unset, the name in the last row's message can come only from the option.
        ChildProcess program({.argv = argv, .unset = {"DISPLAY"}, .piped = c.piped, .quiet = true});
        ASSERT_TRUE(program.Started());
        // EXPECT rather than ASSERT, so a wrong exit status still lets the output be compared.
        EXPECT_TRUE(ExitedWith(program.Wait(kPatience), c.status));
        EXPECT_EQ(program.ReadAll(), c.said);
    }
}

}  // namespace
}  // namespace vanishio::testing
