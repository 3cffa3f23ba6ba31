#include "runtime/FontFolders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>

namespace vanishio {

namespace {

std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text)
        if (c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Whether `folder` is `home` or under it ("/home/me/" counts as "/home/me").
bool Within(const std::filesystem::path& folder, std::filesystem::path home) {
    home = home.lexically_normal();
    if (!home.has_filename()) home = home.parent_path();
    const std::filesystem::path normal = folder.lexically_normal();
    const auto [end, at] = std::mismatch(home.begin(), home.end(), normal.begin(), normal.end());
    return end == home.end();
}

}  // namespace

std::vector<std::vector<std::filesystem::path>> FoldersNamedFor(const std::filesystem::path& root,
                                                                std::span<const std::string_view> families) {
    std::vector<std::string> prefixes;
    for (const std::string_view family : families) prefixes.push_back(Folded(family));
    std::vector<std::set<std::filesystem::path>> folders(families.size());
    std::error_code error;
    // Only the names are read (no file is opened or stat'ed), and folder
    // links are not followed, so a loop of them cannot hold this up.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = Folded(it->path().filename().string());
        for (std::size_t f = 0; f < prefixes.size(); ++f)
            if (name.starts_with(prefixes[f]) && !it->is_directory(error)) folders[f].insert(it->path().parent_path());
    }
    std::vector<std::vector<std::filesystem::path>> listed;
    for (const auto& set : folders) listed.emplace_back(set.begin(), set.end());
    return listed;
}

FontConfig NarrowFontConfig(std::string_view face, std::span<const std::string_view> substitutes) {
    FontConfig config(FcConfigCreate());
    if (!config || !FcConfigParseAndLoad(config.get(), nullptr, FcTrue)) return nullptr;
    const char* home = std::getenv("HOME");
    std::vector<std::string_view> families{face};
    families.insert(families.end(), substitutes.begin(), substitutes.end());
    std::vector<std::vector<std::filesystem::path>> named(families.size());
    const auto add = [&](const std::filesystem::path& folder) {
        FcConfigAppFontAddDir(config.get(), reinterpret_cast<const FcChar8*>(folder.c_str()));
    };
    if (FcStrList* listed = FcConfigGetFontDirs(config.get())) {
        while (const FcChar8* given = FcStrListNext(listed)) {
            const std::filesystem::path folder(reinterpret_cast<const char*>(given));
            if (home && *home && Within(folder, home)) {
                add(folder);
                continue;
            }
            auto found = FoldersNamedFor(folder, families);
            for (std::size_t f = 0; f < families.size(); ++f)
                named[f].insert(named[f].end(), found[f].begin(), found[f].end());
        }
        FcStrListDone(listed);
    }
    for (const std::filesystem::path& folder : named.front()) add(folder);
    // Where the first substitute cannot be opened after all, the choice
    // falls back to all of fontconfig's fonts.
    if (const auto first =
            std::ranges::find_if(named.begin() + 1, named.end(), [](const auto& f) { return !f.empty(); });
        first != named.end())
        for (const std::filesystem::path& folder : *first) add(folder);
    return config;
}

}  // namespace vanishio
