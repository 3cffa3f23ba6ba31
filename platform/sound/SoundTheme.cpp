/*
 * Turns a sound event id into the path of a file by trying names on disk, keeping nothing between
 * calls. SoundDataFolders gives the base folders in order of preference, in the form
 * FindThemeSound takes. There StereoFolders reads each base folder's theme index once; the search
 * then goes from the full id to shorter ones, trying every base folder before it shortens the id.
 */
#include "platform/sound/SoundTheme.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vanishio {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTheme = "freedesktop";
// The order matters: ".disabled" is tried first, so it silences a sound file beside it in the same
// folder.
constexpr const char* kSuffixes[] = {".disabled", ".oga", ".ogg", ".wav"};

// Empty parts are dropped: "a,,b" gives "a" and "b", and an empty list gives none.
std::vector<std::string> Split(std::string_view list, char by) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(by, start), list.size());
        if (end > start) parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The theme's folders for stereo output, from its index.theme in `folder`;
// "stereo" where it has none.
std::vector<std::string> StereoFolders(const fs::path& folder) {
    std::ifstream index(folder / kTheme / "index.theme");
    std::vector<std::string> listed, stereo;
    std::string section;
    for (std::string line; std::getline(index, line);) {
        if (line.starts_with('[') && line.ends_with(']')) section = line.substr(1, line.size() - 2);
        else if (section == "Sound Theme" && line.starts_with("Directories=")) listed = Split(line.substr(12), ',');
        else if (line == "OutputProfile=stereo") stereo.push_back(section);
    }
    // Keeps the order of Directories, which becomes the search order; a folder whose section lacks
    // the stereo line goes.
    std::erase_if(listed,
                  [&](const std::string& dir) { return std::find(stereo.begin(), stereo.end(), dir) == stereo.end(); });
    return listed.empty() ? std::vector<std::string>{"stereo"} : listed;
}

}  // namespace

std::vector<fs::path> SoundDataFolders() {
    std::vector<fs::path> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) folders.emplace_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user) folders.push_back(fs::path(user) / ".local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    for (const std::string& dir : Split(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ':'))
        folders.emplace_back(dir);
    for (fs::path& folder : folders) folder /= "sounds";
    return folders;
}

std::optional<fs::path> FindThemeSound(std::string_view eventId, const std::vector<fs::path>& soundFolders) {
    std::vector<std::vector<std::string>> themeFolders;
    for (const fs::path& folder : soundFolders) themeFolders.push_back(StereoFolders(folder));
    std::error_code ec;
    for (std::string name(eventId); !name.empty();) {
        for (std::size_t i = 0; i < soundFolders.size(); ++i)
            for (const std::string& sub : themeFolders[i])
                for (const char* suffix : kSuffixes) {
                    const fs::path file = soundFolders[i] / kTheme / sub / (name + suffix);
                    if (!fs::is_regular_file(file, ec)) continue;
                    // Ends the whole search, so neither a later base folder nor a shorter id can
                    // bring the sound back.
                    if (std::string_view(suffix) == ".disabled") return std::nullopt;
                    return file;
                }
        // "phone-incoming-call" becomes "phone-incoming", then "phone"; with no '-' left the name
        // is emptied, which ends the loop.
        const std::size_t cut = name.rfind('-');
        name.resize(cut == std::string::npos ? 0 : cut);
    }
    return std::nullopt;
}

}  // namespace vanishio
