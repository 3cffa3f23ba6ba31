// Layout: the shots flow left to right in rows, each on a patch of desktop
// colour so that a borderless window still shows its edge; the time line
// runs the width of the sheet. Everything is drawn with cairo into a Bitmap,
// which has cairo's own pixel layout, so no conversion is needed either way.
// Frames are drawn in the desktop's colours: the standard scheme's greys,
// the dark blue active title bar and its white text.

#include "storyboard/Sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/Geometry.h"
#include "platform/SystemColours.h"
#include "platform/offscreen/OffscreenDesktop.h"
#include "platform/picture/Cairo.h"

namespace vanishio::storyboard {

namespace {

constexpr int kSheetWidth = 1400;
constexpr int kMargin = 24;
constexpr int kPad = 12;  // desktop colour around each window
constexpr int kGap = 16;  // between shots
constexpr int kLabelHeight = 20;
constexpr int kHeaderHeight = 40;
constexpr int kTimelineHeight = 150;
constexpr double kSheetFont = 12;
constexpr std::uint32_t kPaper = 0xF4F4F0;
constexpr std::uint32_t kInk = 0x202020;
constexpr std::uint32_t kCueInk = 0xB03020;

// A copy of a Bitmap as a surface to draw from.
CairoSurface SurfaceFrom(const Bitmap& bitmap) {
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height));
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(data + static_cast<std::size_t>(y) * stride,
                    &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width],
                    static_cast<std::size_t>(bitmap.width) * 4);
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

void SetColour(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void FillRect(cairo_t* cr, double x, double y, double w, double h, std::uint32_t rgb) {
    SetColour(cr, rgb);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void Text(cairo_t* cr, double x, double baseline, const std::string& text, std::uint32_t rgb, double size,
          bool bold = false) {
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    SetColour(cr, rgb);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

double TextWidth(cairo_t* cr, const std::string& text, double size) {
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// A raised 3-D edge two pixels wide, as the desktop draws frames and buttons.
void RaisedEdge(cairo_t* cr, double x, double y, double w, double h, const SystemColours& c) {
    FillRect(cr, x, y, w, h, c.rgb[k3DDarkShadow]);
    FillRect(cr, x, y, w - 1, h - 1, c.rgb[k3DLight]);
    FillRect(cr, x + 1, y + 1, w - 2, h - 2, c.rgb[kButtonShadow]);
    FillRect(cr, x + 1, y + 1, w - 3, h - 3, c.rgb[kButtonHighlight]);
    FillRect(cr, x + 2, y + 2, w - 4, h - 4, c.rgb[kButtonFace]);
}

// The icon image nearest 16 x 16, drawn at that size.
void TitleIcon(cairo_t* cr, const std::vector<Bitmap>& icons, double x, double y) {
    const auto nearest = std::ranges::min_element(icons, {}, [](const Bitmap& b) { return std::abs(b.width - 16); });
    if (nearest == icons.end() || nearest->width == 0 || nearest->height == 0) return;
    CairoSurface icon = SurfaceFrom(*nearest);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 16.0 / nearest->width, 16.0 / nearest->height);
    cairo_set_source_surface(cr, icon.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void CloseBox(cairo_t* cr, double x, double y, const SystemColours& c) {
    RaisedEdge(cr, x, y, 16, 14, c);
    SetColour(cr, c.rgb[kButtonText]);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, x + 4.5, y + 3.5);
    cairo_line_to(cr, x + 11.5, y + 10.5);
    cairo_move_to(cr, x + 11.5, y + 3.5);
    cairo_line_to(cr, x + 4.5, y + 10.5);
    cairo_stroke(cr);
}

// The window at (x, y), outer corner: its frame, then the image it showed.
void FramedWindow(cairo_t* cr, const Shot& shot, double x, double y, const SystemColours& c) {
    const WindowSpec& request = shot.request;
    const FrameExtents f = StandardFrame(request.frame);
    const double outerWidth = request.width + f.left + f.right, outerHeight = request.height + f.top + f.bottom;
    switch (request.frame) {
    case Frame::TitleBar: {
        RaisedEdge(cr, x, y, outerWidth, outerHeight, c);
        const double barX = x + f.left, barY = y + 3, barWidth = request.width, barHeight = f.top - 3;
        FillRect(cr, barX, barY, barWidth, barHeight, c.rgb[kActiveCaption]);
        double textX = barX + 3;
        if (request.closeBox && !request.icons.empty()) {
            TitleIcon(cr, request.icons, barX + 2, barY + (barHeight - 16) / 2);
            textX += 18;
        }
        cairo_save(cr);
        cairo_rectangle(cr, barX, barY, barWidth - (request.closeBox ? 20 : 0), barHeight);
        cairo_clip(cr);
        Text(cr, textX, barY + barHeight - 5, request.title, c.rgb[kCaptionText], 11, true);
        cairo_restore(cr);
        if (request.closeBox) CloseBox(cr, barX + barWidth - 18, barY + (barHeight - 14) / 2, c);
        break;
    }
    case Frame::Undecorated: break;
    }
    if (shot.image.width > 0 && shot.image.height > 0) {
        CairoSurface image = SurfaceFrom(shot.image);
        cairo_set_source_surface(cr, image.get(), x + f.left, y + f.top);
        cairo_paint(cr);
    }
}

Size OuterSize(const Shot& shot) {
    const FrameExtents f = StandardFrame(shot.request.frame);
    return {shot.request.width + f.left + f.right, shot.request.height + f.top + f.bottom};
}

struct Placed {
    const Shot* shot;
    int x, y;  // the patch's top-left corner, label above it
};

// Rows of shots, left to right, wrapping at the sheet's width; the height used.
int Flow(const std::vector<Shot>& shots, int top, std::vector<Placed>& placed) {
    int x = kMargin, y = top, rowHeight = 0;
    for (const Shot& shot : shots) {
        const Size s = OuterSize(shot);
        const int w = s.width + 2 * kPad, h = kLabelHeight + s.height + 2 * kPad;
        if (x > kMargin && x + w > kSheetWidth - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&shot, x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight - top;
}

std::string Seconds(Milliseconds at) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", at.count() / 1000.0);
    return text;
}

// The time line: an axis in seconds, the screens above it, the cues below.
// Labels that would run into the one before move to a second row.
void Timeline(cairo_t* cr, const Story& run, double top) {
    Milliseconds end{1000};
    for (const Beat& b : run.beats) end = std::max(end, b.at);
    end = Milliseconds((end.count() / 1000 + 2) * 1000);
    const double left = kMargin + 8, right = kSheetWidth - kMargin - 8, axisY = top + 70;
    const auto xOf = [&](Milliseconds at) { return left + (right - left) * at.count() / end.count(); };

    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, left, axisY + 0.5);
    cairo_line_to(cr, right, axisY + 0.5);
    cairo_stroke(cr);
    for (long long s = 0; s * 1000 <= end.count(); ++s) {
        const double x = std::round(xOf(Milliseconds(s * 1000))) + 0.5;
        const bool major = s % 5 == 0;
        cairo_move_to(cr, x, axisY - (major ? 4 : 2));
        cairo_line_to(cr, x, axisY + (major ? 4 : 2));
        cairo_stroke(cr);
        if (major) Text(cr, x - 6, axisY + 16, std::to_string(s) + " s", kInk, 10);
    }

    // Lines first, then the labels on a patch of paper, so that a line never
    // runs through a label.
    struct Label {
        double x, baseline, width;
        const Beat* beat;
    };
    std::vector<Label> labels;
    double lastEnd[2][2] = {{-1e9, -1e9}, {-1e9, -1e9}};  // [below][row]: where the last label ended
    for (const Beat& b : run.beats) {
        if (b.kind == Beat::Kind::End || b.kind == Beat::Kind::Message) continue;
        const bool cue = b.kind == Beat::Kind::Cue;
        const double x = std::round(xOf(b.at)) + 0.5;
        const double width = TextWidth(cr, b.what, 10);
        const int row = x - 2 < lastEnd[cue][0] ? 1 : 0;
        lastEnd[cue][row] = x + width + 6;
        const double reach = 10 + row * 14;
        SetColour(cr, cue ? kCueInk : kInk);
        cairo_move_to(cr, x, axisY);
        cairo_line_to(cr, x, cue ? axisY + 18 + reach : axisY - reach);
        cairo_stroke(cr);
        if (cue) {
            cairo_arc(cr, x, axisY, 3, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        labels.push_back({x + 2, cue ? axisY + 28 + reach : axisY - reach - 2, width, &b});
    }
    for (const Label& l : labels) {
        const bool cue = l.beat->kind == Beat::Kind::Cue;
        FillRect(cr, l.x - 1, l.baseline - 10, l.width + 2, 13, kPaper);
        Text(cr, l.x, l.baseline, l.beat->what, cue ? kCueInk : kInk, 10);
    }
    Text(cr, kMargin, top + 12, "screens shown", kInk, 10, true);
    Text(cr, kMargin, top + kTimelineHeight - 8, "sound cues", kCueInk, 10, true);
}

}  // namespace

Bitmap DrawSheet(const Story& run, const std::string& title) {
    std::vector<Placed> placed;
    const int shotsTop = kMargin + kHeaderHeight;
    const int shotsHeight = Flow(run.shots, shotsTop, placed);
    const int timelineTop = shotsTop + shotsHeight + kGap;
    Bitmap sheet(kSheetWidth, timelineTop + kTimelineHeight + kMargin, OpaquePixel(kPaper));

    CairoSurface surface = SurfaceOver(sheet);
    CairoContext cr(cairo_create(surface.get()));
    const SystemColours colours = SystemColours::Standard();

    Text(cr.get(), kMargin, kMargin + 18, title, kInk, 18, true);
    for (const Beat& b : run.beats)
        if (b.kind == Beat::Kind::Message)
            Text(cr.get(), kMargin, kMargin + 36, Seconds(b.at) + ": message: " + b.what, kCueInk, kSheetFont);

    for (const Placed& p : placed) {
        const Size s = OuterSize(*p.shot);
        Text(cr.get(), p.x, p.y + 14, Seconds(p.shot->at) + "   " + p.shot->screen, kInk, kSheetFont, true);
        FillRect(cr.get(), p.x, p.y + kLabelHeight, s.width + 2 * kPad, s.height + 2 * kPad,
                 colours.rgb[kDesktopBackground]);
        FramedWindow(cr.get(), *p.shot, p.x + kPad, p.y + kLabelHeight + kPad, colours);
    }
    Timeline(cr.get(), run, timelineTop);
    cairo_surface_flush(surface.get());
    return sheet;
}

}  // namespace vanishio::storyboard
