#pragma once
// Where a sound file the trick names by its Windows path lives here: under
// drive C: of the user's Wine prefix, each name matched without regard to
// letter case, as Windows would. Only the prefix comes from the environment;
// the names below it are the fixed ones of the path.

#include <filesystem>
#include <optional>
#include <string_view>

namespace vanishio {

// What `windowsPath` ("c:\WINDOWS\MEDIA\CHIMES.WAV") names under
// `winePrefix`/drive_c, whatever kind of entry it is (the caller decides
// whether it can be played), or nothing: another drive, a name that is empty,
// "." or "..", or holds a slash, or no such entry.
std::optional<std::filesystem::path> FindWindowsFile(const std::filesystem::path& winePrefix,
                                                     std::string_view windowsPath);

// $WINEPREFIX, else ~/.wine; nothing when neither can be told.
std::optional<std::filesystem::path> UserWinePrefix();

}  // namespace vanishio
