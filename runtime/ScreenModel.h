#pragma once
// The constant description of a screen: one ScreenDef per window, listing its
// controls as ControlDef rows, topmost first. Every field carries its default,
// so a table spells out only what differs (C++20 designated initializers).
// Positions and sizes are twips, 15 to the pixel at 96 dots per inch.
//
// Start reading at ScreenDef; TwipsToPixels, ResolveColour and HitTest are the
// three rules the rest of the runtime leans on.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/Density.h"
#include "platform/Geometry.h"
#include "platform/SystemColours.h"

namespace vanishio {
struct Bitmap;
}

namespace vanishio {

// 0x00BBGGRR, or with the high bit set a system colour whose index is the low byte.
using ColourRef = std::uint32_t;

constexpr ColourRef kSystemColourBit = 0x80000000u;
constexpr ColourRef SystemColour(int index) { return kSystemColourBit | static_cast<ColourRef>(index); }
constexpr ColourRef kTitleBarTextColour = SystemColour(kCaptionText);  // 0x80000009
constexpr ColourRef kButtonFaceColour = SystemColour(kButtonFace);     // 0x8000000F
constexpr ColourRef kButtonTextColour = SystemColour(kButtonText);     // 0x80000012

struct FontSpec {
    std::string_view face = "MS Sans Serif";
    int centipoints = 825;  // size in hundredths of a point: 825, 975, 1200, 1350
    int weight = 400;       // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int charset = 0;

    constexpr bool operator==(const FontSpec&) const = default;
};

constexpr FontSpec kDefaultFont{};
constexpr FontSpec Font(int centipoints, int weight) { return {.centipoints = centipoints, .weight = weight}; }

enum class PictureFormat { Jpeg, Icon };

// An immutable picture carried inside the program.
struct PictureAsset {
    std::string_view name;
    PictureFormat format;
    std::span<const std::uint8_t> bytes;
};

// Does not own its asset; nullptr is "none".
using PictureRef = const PictureAsset*;

enum class ControlKind { Label, CommandButton, Image, Timer };
enum class Back { Transparent = 0, Opaque = 1 };       // BackStyle
enum class Border { None = 0, FixedSingle = 1 };       // BorderStyle
enum class Align { Left = 0, Right = 1, Center = 2 };  // Alignment
enum class StartUp { CenterScreen = 2 };               // StartUpPosition

struct ControlDef {
    ControlKind kind;
    std::string_view name;
    std::string_view Caption{};
    int Left = 0, Top = 0, Width = 0, Height = 0;  // twips
    ColourRef BackColor = kButtonFaceColour;
    ColourRef ForeColor = kButtonTextColour;
    Back BackStyle = Back::Opaque;
    Border BorderStyle = Border::None;
    Align Alignment = Align::Left;
    bool AutoSize = false;
    FontSpec Font = kDefaultFont;
    PictureRef Picture = nullptr;
    int Interval = 0;  // ms, timers only
    std::optional<int> TabIndex{};
};

// ---- Units -----------------------------------------------------------------

constexpr int kTwipsPerInch = 1440;

// Exact at 96 dpi (twips / 15); rounded to the nearest pixel elsewhere.
constexpr int TwipsToPixels(int twips, int dpi = kStandardDpi) {
    const long long scaled = static_cast<long long>(twips) * dpi;
    const long long half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch : -((-scaled + half) / kTwipsPerInch));
}

// A line 1 pixel wide at 96 dpi, at `dpi`: round(dpi / 96) pixels, never
// thinner than one. Every line the screens draw (the rings of the sunken
// edge, the button's rings and focus dots, a drawn window border) is a
// whole number of these, so it looks the same at every density.
constexpr int LinePixels(int dpi = kStandardDpi) {
    const int lines = (dpi + kStandardDpi / 2) / kStandardDpi;
    return lines > 1 ? lines : 1;
}

struct ScreenDef {
    std::string_view name;
    std::string_view Caption{};
    ColourRef BackColor = kButtonFaceColour;
    Border BorderStyle;
    bool ControlBox = true;
    bool MaxButton = true;
    bool MinButton = true;
    PictureRef Icon;
    int ClientWidth, ClientHeight;  // twips
    StartUp StartUpPosition = StartUp::CenterScreen;
    std::span<const ControlDef> controls{};  // topmost first

    // FixedSingle has a title bar when there is a caption or a control box.
    constexpr bool HasTitleBar() const {
        return BorderStyle == Border::FixedSingle && (!Caption.empty() || ControlBox);
    }
    // FixedSingle without a title bar is a 1-pixel border, which the screen
    // draws itself around its client area: window managers make anything of
    // a border-only frame, from nothing to a full title bar. Like every line
    // the screen draws, it grows with the density.
    constexpr int DrawnBorder(int dpi = kStandardDpi) const {
        return BorderStyle == Border::FixedSingle && !HasTitleBar() ? LinePixels(dpi) : 0;
    }
    constexpr const ControlDef* Find(std::string_view control) const {
        for (const ControlDef& c : controls)
            if (c.name == control) return &c;
        return nullptr;
    }
};

// ---- Sizes and colours ------------------------------------------------------

// The size of a screen's window: its client area and the border it draws.
constexpr Size WindowPixels(const ScreenDef& def, int dpi = kStandardDpi) {
    return {TwipsToPixels(def.ClientWidth, dpi) + 2 * def.DrawnBorder(dpi),
            TwipsToPixels(def.ClientHeight, dpi) + 2 * def.DrawnBorder(dpi)};
}

// Points to pixels for a font: points * dpi / 72 (8.25 pt is 11 px at 96 dpi).
constexpr double FontPixels(int centipoints, int dpi = kStandardDpi) { return centipoints * dpi / 7200.0; }

// 0xRRGGBB to draw with, under the desktop's current scheme.
constexpr std::uint32_t ResolveColour(ColourRef colour, const SystemColours& scheme) {
    if (colour & kSystemColourBit) {
        const unsigned index = colour & 0xFFu;
        return index < scheme.rgb.size() ? scheme.rgb[index] : 0x000000u;
    }
    const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

// ---- Geometry and hit testing ----------------------------------------------

// A control's box in pixels at `dpi`, as its table gives it in twips.
constexpr Rect BoxPixels(const ControlDef& c, int dpi = kStandardDpi) {
    return {TwipsToPixels(c.Left, dpi), TwipsToPixels(c.Top, dpi), TwipsToPixels(c.Width, dpi),
            TwipsToPixels(c.Height, dpi)};
}

// The sunken edge of a bordered label or image: two rings, each a line wide.
constexpr int SunkenEdgePixels(int dpi = kStandardDpi) { return 2 * LinePixels(dpi); }

// Where a label's text or an image's picture goes: its box less the sunken
// edge, where it has one.
constexpr Rect InnerArea(const ControlDef& c, Rect box, int dpi = kStandardDpi) {
    return c.BorderStyle == Border::FixedSingle ? Deflate(box, SunkenEdgePixels(dpi)) : box;
}

// A control of a loaded screen as hit testing sees it: its pixel box (for an
// AutoSize label, the fitted box).
struct PlacedControl {
    const ControlDef* def;
    Rect box;
    const Bitmap* picture = nullptr;  // images: the picture, at the size it is drawn
};

// What HitTest found: a control, the screen itself, or nothing (outside).
struct Hit {
    enum class Kind { Nothing, Screen, Control } kind = Kind::Nothing;
    const ControlDef* control = nullptr;
};

// `controls` in list order (topmost first); `client` the client area's size.
Hit HitTest(std::span<const PlacedControl> controls, int clientWidth, int clientHeight, int x, int y);

}  // namespace vanishio
