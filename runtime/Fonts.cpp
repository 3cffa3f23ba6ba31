#include "runtime/Fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Desktop.h"
#include "platform/picture/Cairo.h"
#include "runtime/Units.h"

namespace vanishio {

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using FontOptions = std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)>;
using FontFace = std::unique_ptr<cairo_font_face_t, decltype(&cairo_font_face_destroy)>;

[[noreturn]] void FontFailure(const std::string& what) { throw PlatformError(what); }

// fontconfig's best match for `family` in the weight and slant of `wanted`,
// among the fonts of `config` (null: fontconfig's own configuration).
Pattern Match(FcConfig* config, std::string_view family, const FontSpec& wanted, double pixels) {
    Pattern want(FcPatternCreate(), FcPatternDestroy);
    if (!want) FontFailure("out of memory while choosing a font");
    const std::string name(family);
    FcPatternAddString(want.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(want.get(), FC_WEIGHT, wanted.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want.get(), FC_SLANT, wanted.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(want.get(), FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(config, want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(config, want.get(), &result), FcPatternDestroy);
}

// Whether fontconfig's answer is the family asked for, not a stand-in of its
// own choosing.
bool IsFamily(const FcPattern* match, std::string_view family) {
    // A match can carry several family names, for instance in different languages, so each is
    // compared until the index runs out. The sizes must be equal first because strncasecmp alone
    // would accept a longer name that merely starts with the family, and the view need not end in
    // a null.
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (std::string_view(reinterpret_cast<const char*>(name)).size() == family.size() &&
            strncasecmp(reinterpret_cast<const char*>(name), family.data(), family.size()) == 0)
            return true;
    return false;
}

using ScaledFont = std::unique_ptr<cairo_scaled_font_t, decltype(&cairo_scaled_font_destroy)>;

struct Opened {
    ScaledFont scaled;
    std::string family;
    bool emboldened;
};

// fontconfig's match opened at `pixels`, or nothing where it cannot set text
// at that size (a bitmap face without that strike draws nothing at all).
std::optional<Opened> Open(const FcPattern* match, const FontSpec& wanted, double pixels, ReadFaces* faces) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcBool scalable = FcTrue;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetBool(match, FC_SCALABLE, 0, &scalable);
    // fontconfig's own rules may already have marked a light face for
    // emboldening (and raised the match's weight to bold as they did).
    FcBool marked = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &marked);
    const bool emboldened = wanted.weight >= 600 && (marked || weight < FC_WEIGHT_DEMIBOLD);

    // Hand cairo the file alone, so that the look is set here and not by
    // whatever rendering settings the user's fontconfig adds to a match.
    Pattern source(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(source.get(), FC_FILE, file);
    FcPatternAddInteger(source.get(), FC_INDEX, index);
    FcPatternAddBool(source.get(), FC_EMBOLDEN, emboldened ? FcTrue : FcFalse);
    FcPatternAddBool(source.get(), FC_EMBEDDED_BITMAP, scalable ? FcFalse : FcTrue);
    const bool read = faces && faces->AddTo(source.get(), reinterpret_cast<const char*>(file), index);
    FontFace face(cairo_ft_font_face_create_for_pattern(source.get()), cairo_font_face_destroy);
    if (read) faces->KeepFor(face.get(), source.get());

    // Crisp at 11 to 18 pixels: full hinting, grey antialiasing, advances
    // rounded to whole pixels.
    FontOptions options(cairo_font_options_create(), cairo_font_options_destroy);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
    cairo_matrix_t size, device;
    cairo_matrix_init_scale(&size, pixels, pixels);
    cairo_matrix_init_identity(&device);
    ScaledFont scaled(cairo_scaled_font_create(face.get(), &size, &device, options.get()), cairo_scaled_font_destroy);
    if (cairo_scaled_font_status(scaled.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;

    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_text_extents_t m{};
    if (cairo_scaled_font_text_to_glyphs(scaled.get(), 0, 0, "M", 1, &glyphs, &count, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS &&
        count == 1 && glyphs[0].index != 0)
        cairo_scaled_font_glyph_extents(scaled.get(), glyphs, 1, &m);
    cairo_glyph_free(glyphs);
    if (m.x_advance <= 0 || m.width <= 0) return std::nullopt;

    return Opened{std::move(scaled), family ? reinterpret_cast<const char*>(family) : "", emboldened};
}

// The face itself where fontconfig really has it, else the first substitute
// it has, else its generic sans-serif face: the first of them that opens.
// The narrowed fonts are asked first; fontconfig's own only where they have
// neither the face nor a substitute.
Opened Choose(const FontSpec& wanted, double pixels, FcConfig* narrowed, ReadFaces* faces) {
    auto take = [&](FcConfig* config, std::string_view family, bool exactly) -> std::optional<Opened> {
        const Pattern match = Match(config, family, wanted, pixels);
        if (!match || (exactly && !IsFamily(match.get(), family))) return std::nullopt;
        return Open(match.get(), wanted, pixels, faces);
    };
    auto faceOrSubstitute = [&](FcConfig* config) -> std::optional<Opened> {
        if (auto opened = take(config, wanted.face, true)) return opened;
        for (std::string_view substitute : kSubstituteFaces)
            if (auto opened = take(config, substitute, true)) return opened;
        return std::nullopt;
    };
    if (narrowed)
        if (auto opened = faceOrSubstitute(narrowed)) return std::move(*opened);
    if (auto opened = faceOrSubstitute(nullptr)) return std::move(*opened);
    if (auto opened = take(nullptr, "sans-serif", false)) return std::move(*opened);
    FontFailure("no installed font can show the texts");
}

}  // namespace

TextFont::TextFont(const FontSpec& wanted, int dpi, FcConfig* narrowed, ReadFaces* faces)
    : scaled_(nullptr, cairo_scaled_font_destroy) {
    Opened opened = Choose(wanted, FontPixels(wanted.centipoints, dpi), narrowed, faces);
    scaled_ = std::move(opened.scaled);
    family_ = std::move(opened.family);
    emboldened_ = opened.emboldened;

    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled_.get(), &extents);
    ascent_ = static_cast<int>(std::lround(extents.ascent));
    lineHeight_ = static_cast<int>(std::lround(extents.ascent + extents.descent));
}

TextFont::~TextFont() = default;

const TextFont::Glyph& TextFont::GlyphOf(unsigned char c) const {
    std::optional<Glyph>& glyph = glyphs_[c];
    if (!glyph) glyph = GlyphFor(c, scaled_.get());
    return *glyph;
}

TextFont::Glyph TextFont::GlyphFor(unsigned char c, cairo_scaled_font_t* font) {
    // Control characters get a default Glyph and never reach cairo.
    if (c < 0x20 || c == 0x7F) return {};
    // Captions are ASCII; anything above is read as Latin-1.
    char utf8[3] = {static_cast<char>(c), 0, 0};
    // Latin-1 values from 0x80 up take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9. The third byte
    // of the array stays zero and ends the string, as the length of -1 requires.
    if (c >= 0x80) {
        utf8[0] = static_cast<char>(0xC0 | (c >> 6));
        utf8[1] = static_cast<char>(0x80 | (c & 0x3F));
    }
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8, -1, &glyphs, &count, nullptr, nullptr, nullptr) !=
            CAIRO_STATUS_SUCCESS ||
        count != 1) {
        cairo_glyph_free(glyphs);
        return {};
    }
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, glyphs, 1, &extents);
    // A space moves the pen but is marked as not drawn, so Draw leaves it out of the run.
    Glyph glyph{glyphs[0].index, static_cast<int>(std::lround(extents.x_advance)), c != ' '};
    cairo_glyph_free(glyphs);
    return glyph;
}

int TextFont::Width(std::string_view text) const {
    int width = 0;
    for (unsigned char c : text) width += GlyphOf(c).advance;
    return width;
}

void TextFont::Draw(Bitmap& target, Rect clip, std::uint32_t rgb, std::string_view text, int x, int y) const {
    std::vector<cairo_glyph_t> run;
    run.reserve(text.size());
    int pen = x;
    for (unsigned char c : text) {
        const Glyph& g = GlyphOf(c);
        if (g.drawn) run.push_back({g.index, static_cast<double>(pen), static_cast<double>(y + ascent_)});
        pen += g.advance;
    }
    if (run.empty() || clip.width <= 0 || clip.height <= 0 || target.width <= 0 || target.height <= 0) return;
    const CairoSurface surface = SurfaceOver(target);
    const CairoContext cr(cairo_create(surface.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr.get(), clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr.get());
    cairo_set_source_rgb(cr.get(), ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_set_scaled_font(cr.get(), scaled_.get());
    cairo_show_glyphs(cr.get(), run.data(), static_cast<int>(run.size()));
    cairo_surface_flush(surface.get());
}

const TextFont& FontSet::Get(const FontSpec& wanted, int dpi) {
    for (const Entry& e : fonts_)
        if (e.dpi == dpi && e.wanted.face == wanted.face && e.wanted.centipoints == wanted.centipoints &&
            (e.wanted.weight >= 600) == (wanted.weight >= 600) && e.wanted.italic == wanted.italic)
            return *e.font;
    auto narrowed = std::ranges::find(narrowed_, wanted.face, &Narrowed::face);
    if (narrowed == narrowed_.end())
        narrowed = narrowed_.insert(narrowed_.end(),
                                    {std::string(wanted.face), NarrowFontConfig(wanted.face, kSubstituteFaces)});
    fonts_.push_back({wanted, dpi, std::make_unique<TextFont>(wanted, dpi, narrowed->config.get(), &faces_)});
    return *fonts_.back().font;
}

}  // namespace vanishio
