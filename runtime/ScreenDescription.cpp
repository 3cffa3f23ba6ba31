#include "runtime/ScreenDescription.h"

#include <algorithm>

namespace vanishio {

namespace {

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A screen reader says a frame's title alone, a dialog's title and its
// texts of three words or more (else its description), an alert's title and
// every text, and never a picture; and it says a description beside all
// that where there is one. So a screen with a button is a dialog, whose
// button is said as it takes the focus; one of texts alone is an alert; one
// whose pictures are its content is a dialog described by everything on it;
// and one that is a single picture is a frame, named by its title.
WindowRole RoleFor(std::span<const WindowPart> parts) {
    const auto has = [&](PartRole role) {
        return std::ranges::any_of(parts, [role](const WindowPart& p) { return p.role == role; });
    };
    if (has(PartRole::Button)) return WindowRole::Dialog;
    if (!has(PartRole::Picture)) return parts.empty() ? WindowRole::Frame : WindowRole::Alert;
    return parts.size() == 1 ? WindowRole::Frame : WindowRole::Dialog;
}

}  // namespace

WindowDescription DescribeScreen(const ScreenDef& def, std::span<const PlacedControl> controls, int width, int height,
                                 int border, std::span<const PictureName> names) {
    WindowDescription description;
    description.name = std::string(def.Caption);
    const Rect client{0, 0, width, height};
    for (const PlacedControl& c : controls) {
        WindowPart part;
        switch (c.def->kind) {
        case ControlKind::Timer: continue;
        case ControlKind::Label:
            part.role = PartRole::Text;
            part.name = c.def->Caption;
            break;
        case ControlKind::CommandButton:
            part.role = PartRole::Button;
            part.name = c.def->Caption;
            break;
        case ControlKind::Image:
            part.role = PartRole::Picture;
            part.name = NameOf(c.def->Picture, names);
            break;
        }
        if (part.role != PartRole::Button && Blank(part.name)) continue;
        // What lies outside the client area is never seen.
        const Rect seen = Intersect(c.box, client);
        part.box = {seen.x + border, seen.y + border, seen.width, seen.height};
        description.parts.push_back(std::move(part));
    }
    std::ranges::stable_sort(description.parts, [](const WindowPart& a, const WindowPart& b) {
        return a.box.y != b.box.y ? a.box.y < b.box.y : a.box.x < b.box.x;
    });
    description.role = RoleFor(description.parts);
    const bool picturesSayIt =
        description.role == WindowRole::Dialog &&
        std::ranges::none_of(description.parts, [](const WindowPart& p) { return p.role == PartRole::Button; });
    if (!picturesSayIt) return description;
    for (const WindowPart& part : description.parts) {
        if (!description.description.empty()) description.description += ", ";
        description.description += Trimmed(part.name);
    }
    return description;
}

}  // namespace vanishio
