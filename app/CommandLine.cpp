/*
 * Reads the arguments in one left-to-right pass that ends at the first error or at a request for
 * help or version, and builds the texts that answer those requests.
 */
#include "app/CommandLine.h"

#include "platform/ProgramName.h"

namespace vanishio {

Expected<CommandLine> ParseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine command;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        const std::string_view argument = *it;
        // Starts a fresh value, so a display already read is dropped: "--display :1 --help
        // --bogus" still shows the usage, whereas "--bogus --help" is an error.
        if (argument == "--help") return CommandLine{.request = CommandLine::Request::ShowUsage};
        if (argument == "--version") return CommandLine{.request = CommandLine::Request::ShowVersion};
        std::string_view option = argument, name;
        if (argument.starts_with("--display=")) {
            option = "--display";
            // Skips the nine characters of the option and the "=", so "--display=:1" gives ":1"
            // and "--display=" gives an empty name.
            name = argument.substr(option.size() + 1);
        } else if (argument == "--display" || argument == "-display") {
            // Takes the next argument even if it starts with a dash; with none left, the name
            // stays empty and is refused below.
            if (std::next(it) != arguments.end()) name = *++it;
        } else if (argument.starts_with('-')) {
            return Error{"unknown option \"" + std::string(argument) + "\""};
        } else {
            return Error{"unexpected argument \"" + std::string(argument) + "\""};
        }
        // An empty name would open DISPLAY's display instead.
        if (name.empty()) return Error{std::string(option) + " needs the name of a display"};
        // A repeated option replaces the earlier name.
        command.display = std::string(name);
    }
    return command;
}

std::string Usage() {
    return std::string("Usage: ") + kCommandName + " [--display NAME]\n" +
           "Performs a disappearing-card mind-reading trick on the X11 desktop.\n"
           "\n"
           "  --display NAME  show it on the X display NAME instead of DISPLAY's\n"
           "  --help          print this help and exit\n"
           "  --version       print the name and version and exit\n";
}

std::string VersionLine() { return std::string(kShownName) + " " + VANISHIO_VERSION + "\n"; }

}  // namespace vanishio
