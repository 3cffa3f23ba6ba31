#pragma once
// What a window says to whoever cannot see it: the role by which an
// assistive tool reads it out, its name and description, and its parts in
// reading order, each with its box in the window's client pixels. The
// runtime makes it from a screen's table; a desktop that serves assistive
// technology publishes it, and reports a press of its button as an input of
// its own (InputKind::AccessiblePress).

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace vanishio {

// How a screen reader reads a window out when it becomes active.
enum class WindowRole {
    Frame,   // by its title alone
    Dialog,  // its title and its texts of some words, else its description
    Alert,   // its title and every text
};

enum class PartRole {
    Text,
    Picture,
    Button,  // takes the keyboard, and can be pressed; at most one a window
};

struct WindowPart {
    PartRole role = PartRole::Text;
    std::string name;  // a text or a button's caption as stored, a picture's name
    Rect box;          // in the window's client pixels
    bool operator==(const WindowPart&) const = default;
};

struct WindowDescription {
    WindowRole role = WindowRole::Frame;
    std::string name;         // the window's title
    std::string description;  // where its texts do not say it: what it shows, in reading order
    std::vector<WindowPart> parts;
    bool operator==(const WindowDescription&) const = default;
};

}  // namespace vanishio
