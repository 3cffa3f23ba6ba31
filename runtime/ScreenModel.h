#pragma once
// The constant description of a screen: one ScreenDef per window, listing its
// controls as ControlDef rows, topmost first. Every field carries its default,
// so a table spells out only what differs (C++20 designated initializers).
// Positions and sizes are twips, 15 to the pixel at 96 dots per inch.
//
// The data alone: what it comes to in pixels at a density is Units.h and
// ScreenGeometry.h, the colours to draw with Colours.h, what a point of a
// loaded screen hits HitTest.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/SystemColours.h"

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
    constexpr const ControlDef* Find(std::string_view control) const {
        for (const ControlDef& c : controls)
            if (c.name == control) return &c;
        return nullptr;
    }
};

}  // namespace vanishio
