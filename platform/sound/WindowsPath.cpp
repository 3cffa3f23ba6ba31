/*
 * Resolves a Windows path on drive C: to an existing entry below a Wine prefix. The path is first
 * split and checked as text, without touching the disk; then the names are followed one directory
 * at a time from drive_c, each matched in any letter case. A name that is refused or not found
 * ends the search with nothing.
 */
#include "platform/sound/WindowsPath.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace vanishio {

namespace {

// Folds only A to Z, whatever the locale; the bytes of other letters, such as accented ones in
// UTF-8, must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// A slash or ".." would let one component leave the directory being searched, and a NUL would end
// the path early in a system call.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The components after "c:\", or nothing when the path is not a plain one on drive C:.
std::optional<std::vector<std::string_view>> SplitDriveC(std::string_view windowsPath) {
    if (windowsPath.size() < 3 || LowerAscii(windowsPath[0]) != 'c' || windowsPath[1] != ':' || windowsPath[2] != '\\')
        return std::nullopt;
    std::vector<std::string_view> names;
    std::string_view rest = windowsPath.substr(3);
    for (;;) {
        const std::size_t cut = rest.find('\\');
        const std::string_view name = rest.substr(0, cut);
        // For "c:\A\B.WAV" the first pass cuts "A" and the second finds no backslash, so "B.WAV"
        // is the last name. A doubled or trailing backslash, or a bare "c:\", yields an empty name
        // and refuses the whole path.
        if (!IsPlainName(name)) return std::nullopt;
        names.push_back(name);
        if (cut == std::string_view::npos) return names;
        rest.remove_prefix(cut + 1);
    }
}

// The entry of `dir` called `name` in any letter case; the exact spelling
// wins, then the first in name order, so the answer never depends on the
// order the directory happens to list.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    std::filesystem::path exact = dir / name;
    if (std::filesystem::exists(exact, ec)) return exact;
    std::optional<std::filesystem::path> best;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // With "Chimes.wav" and "CHIMES.WAV" both present and "chimes.wav" asked for, "CHIMES.WAV"
        // is chosen, since capitals sort first by byte.
        if (SameIgnoringCase(entry, name) && (!best || entry < best->filename().string())) best = it->path();
    }
    return best;
}

}  // namespace

std::optional<std::filesystem::path> FindWindowsFile(const std::filesystem::path& winePrefix,
                                                     std::string_view windowsPath) {
    const auto names = SplitDriveC(windowsPath);
    if (!names || winePrefix.empty()) return std::nullopt;
    std::filesystem::path at = winePrefix / "drive_c";
    std::error_code ec;
    for (std::string_view name : *names) {
        // Checked before each name is looked up, so every entry but the last must be a directory.
        if (!std::filesystem::is_directory(at, ec)) return std::nullopt;
        auto next = FindEntry(at, name);
        if (!next) return std::nullopt;
        at = std::move(*next);
    }
    return at;
}

std::optional<std::filesystem::path> UserWinePrefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return std::filesystem::path(prefix);
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".wine";
    return std::nullopt;
}

}  // namespace vanishio
