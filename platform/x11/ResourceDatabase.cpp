/*
 * Parses resource text into entries once, then answers each query by scoring the entries against
 * it. The constructor joins continued lines, splits the name into components with their bindings
 * and unescapes the value; entries keep the order of the text. Lookup tries the ways an entry can
 * cover the query's levels, gives each a score with one item per level, and returns the value of
 * the entry with the greatest. Malformed lines are passed over without an error.
 */
#include "platform/x11/ResourceDatabase.h"

#include <algorithm>
#include <tuple>

namespace vanishio::x11 {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The views point into `text`, which must outlive them. Text ending in a newline gives a last
// empty line, and empty text gives one empty line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Ends in a backslash that is not itself escaped.
bool Continues(std::string_view raw) {
    // Three backslashes at the end are an escaped one and a continuation, so odd continues; two
    // are just an escaped one.
    std::size_t backslashes = 0;
    while (backslashes < raw.size() && raw[raw.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

// Empty parts are kept, so the number of parts is the number of dots plus one.
std::vector<std::string> Split(std::string_view dotted) {
    std::vector<std::string> parts(1);
    for (const char c : dotted) {
        if (c == '.') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

std::string Unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // A lone backslash at the very end has nothing to escape and is dropped.
        if (i + 1 == value.size()) break;
        const char next = value[i + 1];
        auto octal = [&](std::size_t at) { return at < value.size() && value[at] >= '0' && value[at] <= '7'; };
        if (next == 'n') {
            out += '\n';
            ++i;
        } else if (next == '\\') {
            out += '\\';
            ++i;
        } else if (octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // For example \101 gives 1 * 64 + 0 * 8 + 1 = 65, an "A". Fewer than three octal
            // digits are no escape: the backslash goes and the digits stay.
            out += static_cast<char>((value[i + 1] - '0') * 64 + (value[i + 2] - '0') * 8 + (value[i + 3] - '0'));
            i += 3;
        }  // any other backslash is dropped: the next character stands for itself
    }
    return out;
}

// How one level was matched: by a component or skipped; by a name (3), a
// class (2) or "?" (1); after a tight binding or not. Larger is better.
using LevelMatch = std::tuple<bool, int, bool>;
using Score = std::vector<LevelMatch>;

}  // namespace

ResourceDatabase::ResourceDatabase(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string_view line = lines[l];
        std::size_t at = 0;
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at == line.size() || line[at] == '!' || line[at] == '#') continue;
        Entry entry;
        // `bound` says that the next character opens a new component. In "Xft*dpi" the "*" sets
        // both flags, so "d" opens a loose component and "pi" is added to it. In a run of bindings
        // such as ".*" a single "*" makes the whole run loose.
        bool loose = false, bound = true;  // a leading component has a tight binding
        for (; at < line.size() && line[at] != ':' && !IsBlank(line[at]); ++at) {
            const char c = line[at];
            if (c == '.' || c == '*') {
                loose |= c == '*';
                bound = true;
            } else {
                if (bound) entry.components.push_back({loose, {}});
                entry.components.back().text += c;
                loose = bound = false;
            }
        }
        while (at < line.size() && IsBlank(line[at])) ++at;
        // A name ending in a binding or in "?" names no resource.
        if (at == line.size() || line[at] != ':' || entry.components.empty() || bound ||
            entry.components.back().text == "?")
            continue;
        // A value goes on past a line that ends in a backslash.
        std::string raw(line.substr(at + 1));
        // Advancing `l` here keeps the outer loop from parsing the continuation as an entry. It is
        // joined as it stands, leading blanks included.
        while (Continues(raw) && l + 1 < lines.size()) {
            raw.pop_back();
            raw += lines[++l];
        }
        // Blanks are skipped before unescaping, so a value can begin with a blank if a backslash
        // precedes it. A value of blanks alone becomes empty.
        const std::size_t start = std::min(raw.find_first_not_of(" \t"), raw.size());
        entry.value = Unescaped(std::string_view(raw).substr(start));
        entries_.push_back(std::move(entry));
    }
}

std::optional<std::string> ResourceDatabase::Lookup(std::string_view name, std::string_view cls) const {
    const std::vector<std::string> names = Split(name), classes = Split(cls);
    if (names.size() != classes.size()) return std::nullopt;
    const std::size_t levels = names.size();

    // The best way `entry` from its component `k` matches the query from `level` on.
    auto best = [&](auto& self, const Entry& entry, std::size_t k, std::size_t level) -> std::optional<Score> {
        // Components and levels must run out together: an entry "Xft.dpi" does not answer the
        // query "Xft".
        if (k == entry.components.size()) return level == levels ? std::optional<Score>(Score{}) : std::nullopt;
        if (level == levels) return std::nullopt;
        const Component& component = entry.components[k];
        std::optional<Score> found;
        auto consider = [&](LevelMatch here, std::optional<Score> rest) {
            if (!rest) return;
            // Putting this level in front keeps the score in level order. Complete scores have one
            // item per level, so comparing the vectors decides at the first level that differs.
            rest->insert(rest->begin(), here);
            if (!found || *rest > *found) found = std::move(rest);
        };
        // The name is tested first, so a component equal to both name and class counts as a name.
        const int kind = component.text == names[level]     ? 3
                         : component.text == classes[level] ? 2
                         : component.text == "?"            ? 1
                                                            : 0;
        // A loose component must also try skipping a level it could match: "*a.b" fits the query
        // a.a.b only if the first "a" is skipped.
        if (kind) consider({true, kind, !component.loose}, self(self, entry, k + 1, level + 1));
        if (component.loose) consider({false, 0, false}, self(self, entry, k, level + 1));
        return found;
    };

    std::optional<Score> bestScore;
    const Entry* chosen = nullptr;
    // The ">=" lets a later entry replace an equal earlier one.
    for (const Entry& entry : entries_)
        if (auto score = best(best, entry, 0, 0); score && (!bestScore || *score >= *bestScore)) {
            bestScore = std::move(score);
            chosen = &entry;
        }
    if (!chosen) return std::nullopt;
    return chosen->value;
}

}  // namespace vanishio::x11
