// The message box: a small centred window of the desktop's own making, with
// the message word-wrapped above an OK button. It is an ordinary window of
// this desktop (CreateWindow, ShowWindow, Wait), drawn with core X into a
// pixmap that becomes its background, like every other window here. OK is
// pressed by a click, by Enter or Space, or by the close box.

#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vanishio {

namespace {

// Pixels throughout. The text width caps a wrapped line, not the window, which adds a margin on
// each side; the minimum width covers the whole window.
constexpr int kMargin = 12;
constexpr int kTextWidth = 360;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMinWidth = 180;

// XFreeFont needs the display as well as the font, so the deleter carries it; a Font must
// therefore be gone before the display is closed.
struct FontCloser {
    Display* display;
    void operator()(XFontStruct* font) const { XFreeFont(display, font); }
};
using Font = std::unique_ptr<XFontStruct, FontCloser>;

Font LoadFont(Display* display) {
    // Tried in order of preference, the first that the server can load winning; the result is null
    // when none can, and the caller must check for that.
    for (const char* name : {"-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1",
                             "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1", "fixed"})
        if (XFontStruct* font = XLoadQueryFont(display, name)) return Font(font, FontCloser{display});
    return Font(nullptr, FontCloser{display});
}

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    // The right and bottom edges are exclusive: a button at x 52 and 75 wide takes 52 to 126, just
    // the columns that are painted.
    bool Contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
};

struct Layout {
    std::vector<std::string> lines;
    int lineHeight = 0;
    int width = 0, height = 0;
    Box button;
};

Layout LayOut(XFontStruct* font, const std::string& text) {
    auto measure = [font](std::string_view s) { return XTextWidth(font, s.data(), static_cast<int>(s.size())); };
    Layout layout;
    layout.lines = x11::WrapText(text, kTextWidth, measure);
    layout.lineHeight = font->ascent + font->descent + 2;
    int widest = 0;
    for (const std::string& line : layout.lines) widest = std::max(widest, measure(line));
    layout.width = std::max(kMinWidth, widest + 2 * kMargin);
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    layout.button = {(layout.width - kButtonWidth) / 2, kMargin + textHeight + kMargin, kButtonWidth, kButtonHeight};
    layout.height = layout.button.bottom() + kMargin;
    return layout;
}

}  // namespace

// Runs its own event loop and returns only once the box is dismissed. Input for the program's
// other windows that arrives meanwhile is dropped, not kept for later.
void X11Desktop::ShowMessage(const std::string& title, const std::string& text) {
    Display* d = x_->d();
    Font font = LoadFont(d);
    if (!font) {
        // Nothing to draw the text with; say it where it can still be read.
        std::fprintf(stderr, "vanishio: %s\n", text.c_str());
        return;
    }
    const Layout layout = LayOut(font.get(), text);
    WindowSpec spec;
    spec.title = title;
    spec.width = layout.width;
    spec.height = layout.height;
    spec.frame = Frame::TitleBar;
    spec.closeBox = true;
    WindowId id = 0;
    // Without a window the message still has to reach the user, so it goes to stderr and the
    // caller sees no exception.
    try {
        id = CreateWindow(spec);
    } catch (const PlatformError&) {
        std::fprintf(stderr, "vanishio: %s\n", text.c_str());
        return;
    }
    const unsigned long xid = NativeWindow(id);

    // Places each 8-bit channel where the visual wants it: 0x112233 stays as it is with shifts 16,
    // 8, 0 and becomes 0x332211 with 0, 8, 16. The colours are looked up at each call, so a
    // repaint picks up a changed scheme.
    auto pixel = [this](int index) {
        const std::uint32_t rgb = resources_.colours.rgb[static_cast<std::size_t>(index)];
        return (static_cast<unsigned long>((rgb >> 16) & 0xFF) << x_->layout.redShift) |
               (static_cast<unsigned long>((rgb >> 8) & 0xFF) << x_->layout.greenShift) |
               (static_cast<unsigned long>(rgb & 0xFF) << x_->layout.blueShift);
    };
    // Draws the whole box afresh into a new pixmap, so the window goes from one finished picture
    // to the next with no half-drawn state between.
    auto paint = [&](bool pressed) {
        const Pixmap pixmap = XCreatePixmap(d, xid, static_cast<unsigned>(layout.width),
                                            static_cast<unsigned>(layout.height), static_cast<unsigned>(x_->depth));
        const GC gc = XCreateGC(d, pixmap, 0, nullptr);
        XSetFont(d, gc, font->fid);
        XSetForeground(d, gc, pixel(kButtonFace));
        XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(layout.width), static_cast<unsigned>(layout.height));
        XSetForeground(d, gc, pixel(kWindowText));
        // XDrawString takes the baseline, not the top of the text, hence the ascent.
        int y = kMargin + font->ascent;
        for (const std::string& line : layout.lines) {
            XDrawString(d, pixmap, gc, kMargin, y, line.data(), static_cast<int>(line.size()));
            y += layout.lineHeight;
        }
        const Box& b = layout.button;
        auto edge = [&](int colour, int x0, int y0, int x1, int y1) {
            XSetForeground(d, gc, pixel(colour));
            XDrawLine(d, pixmap, gc, x0, y0, x1, y1);
        };
        // A raised button, sunk while pressed; the outline marks the default.
        edge(k3DDarkShadow, b.x, b.y, b.right() - 1, b.y);
        edge(k3DDarkShadow, b.x, b.y, b.x, b.bottom() - 1);
        edge(k3DDarkShadow, b.right() - 1, b.y, b.right() - 1, b.bottom() - 1);
        edge(k3DDarkShadow, b.x, b.bottom() - 1, b.right() - 1, b.bottom() - 1);
        const int light = pressed ? kButtonShadow : kButtonHighlight, dark = pressed ? kButtonHighlight : kButtonShadow;
        edge(light, b.x + 1, b.y + 1, b.right() - 2, b.y + 1);
        edge(light, b.x + 1, b.y + 1, b.x + 1, b.bottom() - 2);
        edge(dark, b.right() - 2, b.y + 1, b.right() - 2, b.bottom() - 2);
        edge(dark, b.x + 1, b.bottom() - 2, b.right() - 2, b.bottom() - 2);
        XSetForeground(d, gc, pixel(kButtonText));
        const char label[] = "OK";
        const int labelWidth = XTextWidth(font.get(), label, 2);
        const int shift = pressed ? 1 : 0;
        // Centres the glyphs' ascent and descent in the button: with 11 and 3 in a height of 23,
        // the baseline is (23 + 11 - 3) / 2 = 15 below its top. While pressed the label moves one
        // pixel right and down.
        XDrawString(d, pixmap, gc, b.x + (b.width - labelWidth) / 2 + shift,
                    b.y + (b.height + font->ascent - font->descent) / 2 + shift, label, 2);
        XFreeGC(d, gc);
        // The server keeps the pixmap for as long as it is the background, so our own reference
        // can go at once, and it repaints exposed parts by itself. A new background does not show
        // until the window is cleared.
        XSetWindowBackgroundPixmap(d, xid, pixmap);
        XFreePixmap(d, pixmap);
        XClearWindow(d, xid);
        XFlush(d);
    };

    // Painted before it is shown, so that the window has its picture when it is mapped.
    paint(false);
    ShowWindow(id);
    bool mouseHeld = false, spaceHeld = false, pressedLook = false;
    for (bool dismissed = false; !dismissed;) {
        const Wakeup wakeup = Wait(std::nullopt);
        const auto* input = std::get_if<InputEvent>(&wakeup);
        if (!input) continue;
        // Must come before the window test: a scheme change is reported without a window and would
        // be dropped there. The repaint keeps the button's present look.
        if (input->kind == InputKind::SchemeChanged) {
            paint(pressedLook);
            continue;
        }
        if (input->window != id) continue;
        // Meaningful for pointer events only; the key and focus cases below don't use it.
        const bool over = layout.button.Contains(input->x, input->y);
        bool look = pressedLook;
        switch (input->kind) {
        case InputKind::PointerPress:
            if (input->button == PointerButton::Left && over) mouseHeld = look = true;
            break;
        case InputKind::PointerMotion:
            // A held button follows the pointer, rising when it leaves and sinking when it
            // returns.
            if (mouseHeld) look = over;
            break;
        case InputKind::PointerRelease:
            // Only a press that began on the button counts, and letting go outside it cancels.
            if (input->button == PointerButton::Left && mouseHeld) {
                mouseHeld = look = false;
                dismissed = over;
            }
            break;
        case x11::kKeyPressInput:
            // Enter acts on the press, Space on the release, and then only if its press was seen
            // here and the focus was not lost between.
            if (input->key == Key::Enter) dismissed = true;
            if (input->key == Key::Space) spaceHeld = look = true;
            break;
        case x11::kKeyReleaseInput:
            if (input->key == Key::Space && spaceHeld) dismissed = true;
            break;
        case x11::kFocusOutInput:
            spaceHeld = false;
            // Losing the keyboard cancels a held Space, but a mouse button still held keeps the
            // button sunk.
            look = mouseHeld;
            break;
        case InputKind::CloseRequest:
            dismissed = true;
            break;
        default:
            break;
        }
        // Repaints only on a change of look, and not when dismissed, as the window is destroyed
        // next.
        if (look != pressedLook && !dismissed) paint(pressedLook = look);
    }
    DestroyWindow(id);
}

}  // namespace vanishio
