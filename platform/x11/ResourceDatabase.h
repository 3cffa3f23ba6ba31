#pragma once
// The X resources as xrdb leaves them in RESOURCE_MANAGER, looked up by a
// resource's full name and class with the X resource manager's matching
// rules, read by a parser of our own: Xlib's builds its database through the
// locale machinery, which reads Xlib's locale files from disk first, and
// that would hold up the first window on every desktop that sets resources.
//
// A line is `name: value`. The name is components joined by bindings, "."
// (tight: the next level) or "*" (loose: any levels between); a component
// is a name, a class or "?" (any one level). Lines starting with "!" or "#"
// are comments or directives. A value goes on past a line ending in a
// backslash and takes \n, \\ and \ooo (octal) escapes; before any other
// character a backslash is dropped.
//
// Of the entries that match a query, level by level from the first: one
// that matches the level with a component beats one that skips it; a name
// beats a class, a class beats "?"; a tight binding before the component
// beats a loose one. Of two entries alike in all that, the later counts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vanishio::x11 {

class ResourceDatabase {
public:
    explicit ResourceDatabase(std::string_view text);

    // `name` and `cls` are dotted, with one component per level ("Xft.dpi",
    // "Xft.Dpi").
    std::optional<std::string> Lookup(std::string_view name, std::string_view cls) const;

private:
    struct Component {
        bool loose = false;  // the binding before it is "*"
        std::string text;
    };
    struct Entry {
        std::vector<Component> components;
        std::string value;
    };
    std::vector<Entry> entries_;
};

}  // namespace vanishio::x11
