// Rendering a screen straight into the Bitmap's pixels. Read Render first: it
// lays down the order (background, labels and images from the last listed to
// the first, the button on top); the Draw* functions below each draw one
// kind of control inside its own clip.
//
// Everything but the glyphs is drawn here, on whole pixels, so edges and
// fills land exactly where the tests look for them and a screen without text
// needs no font library; the glyphs come from the Typesetter.

#include "runtime/Drawing.h"

#include <algorithm>
#include <string>

#include "runtime/Colours.h"
#include "runtime/LineBreaking.h"
#include "runtime/Typesetter.h"

namespace vanishio {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Typesetter& Renderer::SetUpFonts() {
    if (!fonts_) fonts_ = OpenTypesetter();
    return *fonts_;
}

namespace {

bool HasInk(std::string_view caption) { return caption.find_first_not_of(' ') != std::string_view::npos; }

// x * a / 255, rounded as pixman rounds it, so a picture lands on the
// bitmap exactly as cairo's OVER would put it there.
constexpr std::uint32_t MultiplyChannel(std::uint32_t x, std::uint32_t a) {
    const std::uint32_t t = x * a + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Premultiplied `source` over `target`.
constexpr std::uint32_t Over(std::uint32_t source, std::uint32_t target) {
    const std::uint32_t alpha = source >> 24;
    if (alpha == 0xFF) return source;
    if (source == 0) return target;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((source >> shift) & 0xFF) + MultiplyChannel((target >> shift) & 0xFF, 0xFF - alpha);
        out |= std::min<std::uint32_t>(sum, 0xFF) << shift;
    }
    return out;
}
static_assert(Over(0x80400000, 0xFF0000FF) == 0xFF40007F);

// Whole-pixel drawing into the bitmap, inside the current clip. Its rings
// and dots are `line` pixels wide, one 96-dpi pixel at the screen's density.
class Painter {
public:
    Painter(Bitmap& out, const SystemColours& colours, int line)
        : out_(out), colours_(colours), line_(line), clip_{0, 0, out.width, out.height} {}

    std::uint32_t Resolve(ColourRef colour) const { return ResolveColour(colour, colours_); }
    void Fill(Rect r, ColourRef colour) {
        const Rect area = Intersect(r, clip_);
        if (area.width <= 0 || area.height <= 0) return;
        const std::uint32_t pixel = OpaquePixel(Resolve(colour));
        for (int y = area.y; y < area.bottom(); ++y) {
            const auto row = out_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out_.width;
            std::fill(row + area.x, row + area.right(), pixel);
        }
    }
    int line() const { return line_; }

    // One ring a line wide: top and left in `topLeft` (stopping short of the
    // far corners), bottom and right in `bottomRight` (taking them).
    void Ring(Rect r, ColourRef topLeft, ColourRef bottomRight) {
        if (r.width <= 0 || r.height <= 0) return;
        const int w = line_;
        Fill({r.x, r.y, r.width - w, w}, topLeft);
        Fill({r.x, r.y, w, r.height - w}, topLeft);
        Fill({r.x, r.bottom() - w, r.width, w}, bottomRight);
        Fill({r.right() - w, r.y, w, r.height}, bottomRight);
    }
    void SunkenEdge(Rect r) {
        Ring(r, SystemColour(kButtonShadow), SystemColour(kButtonHighlight));
        Ring(Deflate(r, line_), SystemColour(k3DDarkShadow), SystemColour(k3DLight));
    }
    void RaisedEdge(Rect r) {
        Ring(r, SystemColour(kButtonHighlight), SystemColour(k3DDarkShadow));
        Ring(Deflate(r, line_), SystemColour(k3DLight), SystemColour(kButtonShadow));
    }
    // A dotted rectangle a line wide: the pixels of its outline on one colour
    // of a checkerboard of line-sized squares anchored at its top-left
    // corner, so the dots alternate with gaps of their own size.
    void DottedFrame(Rect r, ColourRef colour) {
        if (r.width <= 0 || r.height <= 0) return;
        const int w = line_;
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x) {
                const bool outline = x < r.x + w || y < r.y + w || x >= r.right() - w || y >= r.bottom() - w;
                if (outline && ((x - r.x) / w + (y - r.y) / w) % 2 == 0) Fill({x, y, 1, 1}, colour);
            }
    }
    // `picture` with its top-left corner at x, y, over what is there.
    void Picture(const Bitmap& picture, int x, int y) {
        const Rect area = Intersect({x, y, picture.width, picture.height}, clip_);
        for (int row = area.y; row < area.bottom(); ++row) {
            const auto from =
                picture.pixels.begin() + static_cast<std::ptrdiff_t>(row - y) * picture.width + (area.x - x);
            const auto to = out_.pixels.begin() + static_cast<std::ptrdiff_t>(row) * out_.width + area.x;
            if (std::all_of(from, from + area.width, [](std::uint32_t p) { return p >> 24 == 0xFF; }))
                std::copy(from, from + area.width, to);
            else std::transform(from, from + area.width, to, to, Over);
        }
    }
    void Text(const TextFace& face, ColourRef colour, std::string_view text, int x, int y) {
        face.Draw(out_, clip_, Resolve(colour), text, x, y);
    }
    Rect clip() const { return clip_; }
    void SetClip(Rect r) { clip_ = r; }

private:
    Bitmap& out_;
    const SystemColours& colours_;
    int line_;
    Rect clip_;
};

// Narrows the clip to `r`; restores it on leaving.
class Clipped {
public:
    Clipped(Painter& p, Rect r) : painter_(p), saved_(p.clip()) { p.SetClip(Intersect(saved_, r)); }
    ~Clipped() { painter_.SetClip(saved_); }
    Clipped(const Clipped&) = delete;
    Clipped& operator=(const Clipped&) = delete;

private:
    Painter& painter_;
    Rect saved_;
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

void DrawLabel(Painter& p, const PlacedControl& c, Typesetter* fonts, int dpi) {
    const ControlDef& def = *c.def;
    const Clipped clip(p, c.box);
    if (def.BackStyle == Back::Opaque) p.Fill(c.box, def.BackColor);
    const bool bordered = def.BorderStyle == Border::FixedSingle;
    if (bordered) p.SunkenEdge(c.box);
    if (!fonts) return;

    const Rect inner = InnerArea(def, c.box, dpi);
    const TextFace& font = fonts->Face(def.Font, dpi);
    const std::vector<Line> lines = def.AutoSize ? std::vector<Line>{{0, def.Caption.size(), font.Width(def.Caption)}}
                                                 : BreakLines(def.Caption, inner.width, font);

    const Clipped text(p, inner);
    int y = inner.y;
    for (const Line& line : lines) {
        if (y >= inner.bottom()) break;
        p.Text(font, def.ForeColor, def.Caption.substr(line.begin, line.length),
               AlignedX(inner, line.width, def.Alignment), y);
        y += font.LineHeight();
    }
}

void DrawImage(Painter& p, const PlacedControl& c, int dpi) {
    const Clipped clip(p, c.box);
    const bool bordered = c.def->BorderStyle == Border::FixedSingle;
    if (bordered) p.SunkenEdge(c.box);
    const Bitmap* picture = c.picture;
    if (!picture || picture->width <= 0 || picture->height <= 0) return;
    const Rect inner = InnerArea(*c.def, c.box, dpi);
    const Clipped inside(p, inner);
    p.Picture(*picture, inner.x, inner.y);
}

void DrawButton(Painter& p, const PlacedControl& c, ButtonLook look, Typesetter* fonts, int dpi) {
    const Clipped clip(p, c.box);
    p.Fill(c.box, kButtonFaceColour);
    if (look.pressed) p.SunkenEdge(c.box);
    else p.RaisedEdge(c.box);
    const Rect face = Deflate(c.box, 2 * p.line());
    if (fonts) {
        const TextFace& font = fonts->Face(c.def->Font, dpi);
        const int shift = look.pressed ? p.line() : 0;
        const Clipped inside(p, face);
        p.Text(font, kButtonTextColour, c.def->Caption,
               c.box.x + (c.box.width - font.Width(c.def->Caption)) / 2 + shift,
               c.box.y + (c.box.height - font.LineHeight()) / 2 + shift);
    }
    if (look.focused) p.DottedFrame(Deflate(face, 2 * p.line()), kButtonTextColour);
}

}  // namespace

const Bitmap* SolePicture(const ScreenView& view) {
    if (view.controls.size() != 1 || DrawnBorder(view.def, view.dpi) != 0) return nullptr;
    const PlacedControl& only = view.controls.front();
    const Bitmap* picture = only.picture;
    const Rect whole{0, 0, view.width, view.height};
    if (only.def->kind != ControlKind::Image || only.def->BorderStyle == Border::FixedSingle || !picture ||
        only.box != whole || picture->width != view.width || picture->height != view.height)
        return nullptr;
    const bool opaque =
        std::all_of(picture->pixels.begin(), picture->pixels.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; });
    return opaque ? picture : nullptr;
}

Bitmap Renderer::Render(const ScreenView& view) {
    // Made in the screen's background colour: a large bitmap is written once
    // less than if it were cleared and then filled.
    Bitmap out(std::max(0, view.width), std::max(0, view.height),
               OpaquePixel(ResolveColour(view.def.BackColor, view.colours)));
    if (out.width == 0 || out.height == 0) return out;
    Painter p(out, view.colours, LinePixels(view.dpi));

    // Fonts are set up only when a control has text to show.
    auto fontsFor = [&](const ControlDef& def) -> Typesetter* { return HasInk(def.Caption) ? &SetUpFonts() : nullptr; };

    for (auto it = view.controls.rbegin(); it != view.controls.rend(); ++it) {
        if (it->def->kind == ControlKind::Label) DrawLabel(p, *it, fontsFor(*it->def), view.dpi);
        if (it->def->kind == ControlKind::Image) DrawImage(p, *it, view.dpi);
    }
    for (const PlacedControl& c : view.controls)
        if (c.def->kind == ControlKind::CommandButton) DrawButton(p, c, view.button, fontsFor(*c.def), view.dpi);
    const int border = DrawnBorder(view.def, view.dpi);
    if (border == 0) return out;
    Bitmap framed(out.width + 2 * border, out.height + 2 * border, OpaquePixel(view.colours.rgb[kWindowFrame]));
    for (int y = 0; y < out.height; ++y) std::copy_n(&out.at(0, y), out.width, &framed.at(border, y + border));
    return framed;
}

std::pair<int, int> Renderer::FitLabel(const ControlDef& label, int dpi) {
    const TextFace& font = SetUpFonts().Face(label.Font, dpi);
    const int border = label.BorderStyle == Border::FixedSingle ? 2 * SunkenEdgePixels(dpi) : 0;
    return {font.Width(label.Caption) + border, font.LineHeight() + border};
}

std::pair<int, int> Renderer::FitWrapped(const ControlDef& label, int width, int dpi) {
    const TextFace& font = SetUpFonts().Face(label.Font, dpi);
    const std::vector<Line> lines = BreakLines(label.Caption, width, font);
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    return {widest, static_cast<int>(lines.size()) * font.LineHeight()};
}

void Renderer::PrepareFonts(std::span<const ScreenDef* const> screens, int dpi) {
    // Each text's letters are drawn once too, off screen, so that FreeType
    // renders them now and not inside the first screen that shows them.
    Bitmap scratch(1024, 64);
    for (const ScreenDef* screen : screens)
        for (const ControlDef& c : screen->controls)
            if ((c.kind == ControlKind::Label && (c.AutoSize || HasInk(c.Caption))) ||
                (c.kind == ControlKind::CommandButton && HasInk(c.Caption))) {
                std::string letters;
                for (char ch : c.Caption)
                    if (letters.find(ch) == std::string::npos) letters += ch;
                SetUpFonts().Face(c.Font, dpi).Draw(scratch, {0, 0, scratch.width, scratch.height}, 0, letters, 0, 0);
            }
}

}  // namespace vanishio
