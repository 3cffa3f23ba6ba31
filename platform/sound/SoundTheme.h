#pragma once
// Where the desktop's sound theme keeps the sound for an event id, for a
// player that reads the file itself: the "freedesktop" theme's stereo
// folders under each sound data folder, the event id and then the id cut
// at each '-' from the end ("dialog-warning", "dialog"), as .oga, .ogg or
// .wav. A ".disabled" file in its place is silence, as it is to
// libcanberra, which looks sounds up by the same rules.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vanishio {

// The sound data folders, first the one that wins: $XDG_DATA_HOME (else
// ~/.local/share), then each of $XDG_DATA_DIRS (else /usr/local/share and
// /usr/share), each with "sounds" appended.
std::vector<std::filesystem::path> SoundDataFolders();

std::optional<std::filesystem::path> FindThemeSound(std::string_view eventId,
                                                    const std::vector<std::filesystem::path>& soundFolders);

}  // namespace vanishio
