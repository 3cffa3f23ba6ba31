// Rendering a screen with cairo straight into the Bitmap's pixels. Read
// Render first: it lays down the order (background, labels and images from
// the last listed to the first, the button on top); the Draw* functions
// below each draw one kind of control inside its own clip.
//
// Everything is drawn on whole pixels with antialiasing off, except the
// glyphs, so edges and fills land exactly where the tests look for them.

#include "runtime/Drawing.h"

#include <algorithm>
#include <string>

#include "runtime/Fonts.h"
#include "runtime/LineBreaking.h"

namespace vanishio {

struct Renderer::Fonts {
    FontSet set;
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

FontSet& Renderer::SetUpFonts() {
    if (!fonts_) fonts_ = std::make_unique<Fonts>();
    return fonts_->set;
}

namespace {

using Cairo = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

constexpr int kBorder = 2;  // the sunken edge, and the button's raised rings

Rect Deflate(Rect r, int by) { return {r.x + by, r.y + by, std::max(0, r.width - 2 * by), std::max(0, r.height - 2 * by)}; }

bool HasInk(std::string_view caption) { return caption.find_first_not_of(' ') != std::string_view::npos; }

class Painter {
public:
    Painter(cairo_t* cr, const SystemColours& colours) : cr_(cr), colours_(colours) {}

    void SetColour(ColourRef colour) {
        const std::uint32_t rgb = ResolveColour(colour, colours_);
        cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    }
    void Fill(Rect r, ColourRef colour) {
        if (r.width <= 0 || r.height <= 0) return;
        SetColour(colour);
        cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
        cairo_fill(cr_);
    }
    // One 1-pixel ring: top and left in `topLeft` (stopping short of the far
    // corners), bottom and right in `bottomRight` (taking them).
    void Ring(Rect r, ColourRef topLeft, ColourRef bottomRight) {
        if (r.width <= 0 || r.height <= 0) return;
        Fill({r.x, r.y, r.width - 1, 1}, topLeft);
        Fill({r.x, r.y, 1, r.height - 1}, topLeft);
        Fill({r.x, r.bottom() - 1, r.width, 1}, bottomRight);
        Fill({r.right() - 1, r.y, 1, r.height}, bottomRight);
    }
    void SunkenEdge(Rect r) {
        Ring(r, SystemColour(kButtonShadow), SystemColour(kButtonHighlight));
        Ring(Deflate(r, 1), SystemColour(k3DDarkShadow), SystemColour(k3DLight));
    }
    void RaisedEdge(Rect r) {
        Ring(r, SystemColour(kButtonHighlight), SystemColour(k3DDarkShadow));
        Ring(Deflate(r, 1), SystemColour(k3DLight), SystemColour(kButtonShadow));
    }
    // A dotted rectangle: the pixels of its outline on one colour of a
    // checkerboard anchored at its top-left corner, so 1-pixel dots alternate.
    void DottedFrame(Rect r, ColourRef colour) {
        if (r.width <= 0 || r.height <= 0) return;
        SetColour(colour);
        const auto dot = [&](int x, int y) {
            if ((x - r.x + y - r.y) % 2 == 0) cairo_rectangle(cr_, x, y, 1, 1);
        };
        for (int x = r.x; x < r.right(); ++x) {
            dot(x, r.y);
            if (r.height > 1) dot(x, r.bottom() - 1);
        }
        for (int y = r.y + 1; y < r.bottom() - 1; ++y) {
            dot(r.x, y);
            if (r.width > 1) dot(r.right() - 1, y);
        }
        cairo_fill(cr_);
    }
    void Clip(Rect r) {
        cairo_rectangle(cr_, r.x, r.y, std::max(0, r.width), std::max(0, r.height));
        cairo_clip(cr_);
    }
    cairo_t* cr() const { return cr_; }

private:
    cairo_t* cr_;
    const SystemColours& colours_;
};

// Saves the drawing state and clips; restores on leaving.
class Clipped {
public:
    Clipped(Painter& p, Rect r) : cr_(p.cr()) {
        cairo_save(cr_);
        p.Clip(r);
    }
    ~Clipped() { cairo_restore(cr_); }
    Clipped(const Clipped&) = delete;
    Clipped& operator=(const Clipped&) = delete;

private:
    cairo_t* cr_;
};

int AlignedX(Rect inner, int lineWidth, Align alignment) {
    switch (alignment) {
    case Align::Left: return inner.x;
    case Align::Right: return inner.right() - lineWidth;
    case Align::Center: return inner.x + (inner.width - lineWidth) / 2;
    }
    return inner.x;
}

}  // namespace

// ---- Controls --------------------------------------------------------------

namespace {

void DrawLabel(Painter& p, const PlacedControl& c, FontSet* fonts, int dpi) {
    const ControlDef& def = *c.def;
    const Clipped clip(p, c.box);
    if (def.BackStyle == Back::Opaque) p.Fill(c.box, def.BackColor);
    const bool bordered = def.BorderStyle == Border::FixedSingle;
    if (bordered) p.SunkenEdge(c.box);
    if (!fonts) return;

    const Rect inner = bordered ? Deflate(c.box, kBorder) : c.box;
    const TextFont& font = fonts->Get(def.Font, dpi);
    const std::vector<Line> lines =
        def.AutoSize ? std::vector<Line>{{0, def.Caption.size(), font.Width(def.Caption)}}
                     : BreakLines(def.Caption, inner.width, font);

    const Clipped text(p, inner);
    p.SetColour(def.ForeColor);
    int y = inner.y;
    for (const Line& line : lines) {
        if (y >= inner.bottom()) break;
        font.Draw(p.cr(), def.Caption.substr(line.begin, line.length), AlignedX(inner, line.width, def.Alignment), y);
        y += font.LineHeight();
    }
}

void DrawImage(Painter& p, const PlacedControl& c) {
    const Clipped clip(p, c.box);
    const bool bordered = c.def->BorderStyle == Border::FixedSingle;
    if (bordered) p.SunkenEdge(c.box);
    const Bitmap* picture = c.picture;
    if (!picture || picture->width <= 0 || picture->height <= 0) return;
    const Rect inner = bordered ? Deflate(c.box, kBorder) : c.box;
    // cairo only reads a source surface; the const_cast never leads to a write.
    Surface source(cairo_image_surface_create_for_data(
                       reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture->pixels.data())),
                       CAIRO_FORMAT_ARGB32, picture->width, picture->height, picture->width * 4),
                   cairo_surface_destroy);
    const Clipped inside(p, inner);
    cairo_set_source_surface(p.cr(), source.get(), inner.x, inner.y);
    cairo_paint(p.cr());
}

void DrawButton(Painter& p, const PlacedControl& c, ButtonLook look, FontSet* fonts, int dpi) {
    const Clipped clip(p, c.box);
    p.Fill(c.box, kButtonFaceColour);
    if (look.pressed)
        p.SunkenEdge(c.box);
    else
        p.RaisedEdge(c.box);
    const Rect face = Deflate(c.box, kBorder);
    if (fonts) {
        const TextFont& font = fonts->Get(c.def->Font, dpi);
        const int shift = look.pressed ? 1 : 0;
        const Clipped inside(p, face);
        p.SetColour(kButtonTextColour);
        font.Draw(p.cr(), c.def->Caption, c.box.x + (c.box.width - font.Width(c.def->Caption)) / 2 + shift,
                  c.box.y + (c.box.height - font.LineHeight()) / 2 + shift);
    }
    if (look.focused) p.DottedFrame(Deflate(face, 2), kButtonTextColour);
}

}  // namespace

Bitmap Renderer::Render(const ScreenView& view) {
    Bitmap out(std::max(0, view.width), std::max(0, view.height));
    if (out.width == 0 || out.height == 0) return out;
    Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.pixels.data()),
                                                        CAIRO_FORMAT_ARGB32, out.width, out.height, out.width * 4),
                    cairo_surface_destroy);
    Cairo cr(cairo_create(surface.get()), cairo_destroy);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    Painter p(cr.get(), view.colours);

    // Fonts are set up only when a control has text to show.
    auto fontsFor = [&](const ControlDef& def) -> FontSet* {
        return HasInk(def.Caption) ? &SetUpFonts() : nullptr;
    };

    p.Fill({0, 0, out.width, out.height}, view.def.BackColor);
    for (auto it = view.controls.rbegin(); it != view.controls.rend(); ++it) {
        if (it->def->kind == ControlKind::Label) DrawLabel(p, *it, fontsFor(*it->def), view.dpi);
        if (it->def->kind == ControlKind::Image) DrawImage(p, *it);
    }
    for (const PlacedControl& c : view.controls)
        if (c.def->kind == ControlKind::CommandButton) DrawButton(p, c, view.button, fontsFor(*c.def), view.dpi);

    cr.reset();
    cairo_surface_finish(surface.get());
    return out;
}

std::pair<int, int> Renderer::FitLabel(const ControlDef& label, int dpi) {
    const TextFont& font = SetUpFonts().Get(label.Font, dpi);
    const int border = label.BorderStyle == Border::FixedSingle ? 2 * kBorder : 0;
    return {font.Width(label.Caption) + border, font.LineHeight() + border};
}

std::pair<int, int> Renderer::FitWrapped(const ControlDef& label, int width, int dpi) {
    const TextFont& font = SetUpFonts().Get(label.Font, dpi);
    const std::vector<Line> lines = BreakLines(label.Caption, width, font);
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    return {widest, static_cast<int>(lines.size()) * font.LineHeight()};
}

void Renderer::PrepareFonts(std::span<const ScreenDef* const> screens, int dpi) {
    // Each text's letters are drawn once too, off screen, so that FreeType
    // renders them now and not inside the first screen that shows them.
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 64), cairo_surface_destroy);
    Cairo cr(cairo_create(scratch.get()), cairo_destroy);
    for (const ScreenDef* screen : screens)
        for (const ControlDef& c : screen->controls)
            if ((c.kind == ControlKind::Label && (c.AutoSize || HasInk(c.Caption))) ||
                (c.kind == ControlKind::CommandButton && HasInk(c.Caption))) {
                std::string letters;
                for (char ch : c.Caption)
                    if (letters.find(ch) == std::string::npos) letters += ch;
                SetUpFonts().Get(c.Font, dpi).Draw(cr.get(), letters, 0, 0);
            }
}

}  // namespace vanishio
