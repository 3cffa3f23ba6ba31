#pragma once
// The fonts fontconfig is given to choose the screens' faces from. Its own
// configuration reads the cache of every font folder it lists, and matching a
// face touches all of them: megabytes resident on a desktop with thousands of
// fonts, for faces the screens never take. The narrowed configuration keeps
// the user's whole fontconfig set-up (its rules, aliases and rejected fonts)
// and every font of the user's own folders (under $HOME: ~/.fonts,
// ~/.local/share/fonts), but of the other folders only those that hold a file
// named for the face asked for or for its first substitute that any file is
// named for: the family without its spaces at the start of the file's name,
// in any case (LiberationSans-Bold.ttf, NimbusSans-Regular.otf).

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vanishio {

struct FontConfigFree {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using FontConfig = std::unique_ptr<FcConfig, FontConfigFree>;

// Null where fontconfig's configuration cannot be loaded.
[[nodiscard]] FontConfig NarrowFontConfig(std::string_view face, std::span<const std::string_view> substitutes);

// For each of `families`, the folders at or under `root` that hold a file
// named for it.
std::vector<std::vector<std::filesystem::path>> FoldersNamedFor(const std::filesystem::path& root,
                                                                std::span<const std::string_view> families);

}  // namespace vanishio
