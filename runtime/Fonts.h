#pragma once
// The label and button fonts: a FontSpec at a density becomes one TextFont, a
// face chosen through fontconfig and drawn through cairo and FreeType,
// measured with the same whole-pixel advances it is drawn with, so a line
// that was measured to fit is exactly as wide on screen.
//
// The screens ask for "MS Sans Serif". It is taken only where fontconfig
// really has that family; otherwise the first installed face of
// kSubstituteFaces stands in, chosen because its widths are close to the face
// the screens were laid out for (fontconfig's own answer for the name is
// much wider and wraps the texts). Only if none is installed does the
// generic sans-serif face serve. Where not even that can show a text,
// making the font throws PlatformError: the program cannot go on.

#include <cairo.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/FontFolders.h"
#include "runtime/ReadFaces.h"
#include "runtime/Typesetter.h"

namespace vanishio {

inline constexpr std::string_view kSubstituteFaces[] = {"Liberation Sans", "Arimo", "Nimbus Sans"};

class TextFont final : public TextFace {
public:
    // Chosen among the `narrowed` fonts (FontFolders.h) where they have the
    // face or a substitute, else among all of fontconfig's; its face read
    // through `faces` where given, else opened by cairo.
    TextFont(const FontSpec& wanted, int dpi, FcConfig* narrowed = nullptr, ReadFaces* faces = nullptr);
    ~TextFont() override;
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    int Width(std::string_view text) const override;
    int LineHeight() const override { return lineHeight_; }
    const std::string& Family() const { return family_; }  // the face actually used
    bool Emboldened() const { return emboldened_; }

    void Draw(Bitmap& target, Rect clip, std::uint32_t rgb, std::string_view text, int x, int y) const override;

private:
    struct Glyph {
        unsigned long index = 0;
        int advance = 0;
        bool drawn = false;
    };
    // A character's glyph, looked up the first time it is measured or drawn:
    // cairo keeps every glyph it has measured for as long as the font, and
    // the texts use a few dozen characters of the 256.
    const Glyph& GlyphOf(unsigned char c) const;
    static Glyph GlyphFor(unsigned char c, cairo_scaled_font_t* font);

    std::unique_ptr<cairo_scaled_font_t, void (*)(cairo_scaled_font_t*)> scaled_;
    mutable std::array<std::optional<Glyph>, 256> glyphs_{};
    int ascent_ = 0;
    int lineHeight_ = 0;
    std::string family_;
    bool emboldened_ = false;
};

// Every font the screens have asked for, made on first use and kept, each
// chosen first among the narrowed fonts for its face, their faces read
// rather than mapped (ReadFaces.h).
class FontSet final : public Typesetter {
public:
    const TextFont& Get(const FontSpec& wanted, int dpi);
    const TextFace& Face(const FontSpec& wanted, int dpi) override { return Get(wanted, dpi); }

private:
    struct Entry {
        FontSpec wanted;
        int dpi;
        std::unique_ptr<TextFont> font;
    };
    struct Narrowed {
        std::string face;
        FontConfig config;
    };
    ReadFaces faces_;  // first: it goes after the fonts made from it
    std::vector<Entry> fonts_;
    std::vector<Narrowed> narrowed_;
};

}  // namespace vanishio
