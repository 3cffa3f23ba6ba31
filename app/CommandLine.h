#pragma once
// What the user asks for when starting the program: the trick, on the
// display named by DISPLAY or by --display (-display, as X programs take
// it); or only its usage or its version, which need no display.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace vanishio {

struct CommandLine {
    enum class Request { RunTrick, ShowUsage, ShowVersion };
    Request request = Request::RunTrick;
    std::optional<std::string> display = {};  // else DISPLAY's
    bool operator==(const CommandLine&) const = default;
};

// The arguments after the program's name, read left to right: --help or
// --version answers at once. The error names the argument that is wrong.
[[nodiscard]] Expected<CommandLine> ParseCommandLine(std::span<const std::string_view> arguments);

// The short usage --help prints, and a wrong command line is answered with.
std::string Usage();
// The program's name and version, one line.
std::string VersionLine();

}  // namespace vanishio
