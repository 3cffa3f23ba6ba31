// vanishio-artwork: draws every picture of the program and writes the files
// the build embeds and the icons the package installs, so the pictures are
// ours and can be made again:
//
//   vanishio-artwork <assets dir> <packaging dir> <contact sheet .png>
//
// Cards and splash are written as progressive JFIF 1.01 JPEGs at 96 dpi; icons
// by our own writer, so sizes, depths and masks are exactly as drawn. The
// contact sheet is made from the files as the program decodes them.

#include <cairo-svg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/src/Artwork.h"
#include "platform/picture/Cairo.h"
#include "platform/picture/Icon.h"
#include "platform/picture/Jpeg.h"

namespace vanishio::artwork {
namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "vanishio-artwork: %s\n", message.c_str());
    std::exit(1);
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + path);
}

struct CardFile {
    const char* name;
    Rank rank;
    Suit suit;
    int width = 87;
};

// frmCard6's six, then frmCard5's five.
constexpr CardFile kCards[] = {
    {"cardJackClubs", Rank::Jack, Suit::Clubs},     {"cardKingDiamonds", Rank::King, Suit::Diamonds},
    {"cardQueenClubs", Rank::Queen, Suit::Clubs},   {"cardJackHearts", Rank::Jack, Suit::Hearts},
    {"cardKingSpades", Rank::King, Suit::Spades},   {"cardQueenHearts", Rank::Queen, Suit::Hearts, 86},
    {"cardKingClubs", Rank::King, Suit::Clubs},     {"cardJackDiamonds", Rank::Jack, Suit::Diamonds},
    {"cardQueenSpades", Rank::Queen, Suit::Spades}, {"cardQueenDiamonds", Rank::Queen, Suit::Diamonds},
    {"cardJackSpades", Rank::Jack, Suit::Spades},
};

struct IconFile {
    const char* name;
    Icon (*draw)();
};
constexpr IconFile kIcons[] = {
    {"iconCard", CardIcon},       {"iconLogo", LogoIcon},         {"iconBlocks", BlocksIcon}, {"iconKey", KeyIcon},
    {"iconWarning", WarningIcon}, {"iconQuestion", QuestionIcon}, {"iconFlag", FlagIcon},
};

constexpr JpegOptions kJpeg{.quality = 92, .progressive = true, .dpi = 96, .subsampleChroma = false};

struct Sheet {
    struct Entry {
        std::string name;
        std::vector<IconImage> images;  // a JPEG is one image of 24 bits
        bool jpeg;
    };
    std::vector<Entry> entries;
};

std::vector<std::uint8_t> IconBytes(const Icon& icon) {
    std::vector<IconImageSource> sources;
    for (const IconPicture& image : icon) sources.push_back({&image.bitmap, image.bitsPerPixel, {}});
    auto bytes = WriteIcon(sources);
    if (!bytes) Fail(bytes.error().message);
    return std::move(bytes).value();
}

void Checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            Rgb(cr, (i + j) % 2 ? 0xD8D8D8 : 0xF4F4F4);
            cairo_rectangle(cr, x + i * 8, y + j * 8, std::min(8.0, w - i * 8), std::min(8.0, h - j * 8));
            cairo_fill(cr);
        }
}

// Each asset: its name and sizes, then every image at 1:1 and at 3:1, over
// a checkerboard so that masked pixels show.
void WriteContactSheet(const Sheet& sheet, const std::string& path) {
    constexpr int kWidth = 1700, kGap = 14, kLabel = 22;
    auto size = [&](const Sheet::Entry& e) {
        int w = 0, h = 0;
        for (const IconImage& image : e.images) {
            w += image.bitmap.width * 4 + 2 * kGap;
            h = std::max(h, image.bitmap.height * 3);
        }
        return std::pair{w, h + kLabel + kGap};
    };
    // The pictures flow in rows; the icons stack in a column beside the last row.
    struct Placed {
        const Sheet::Entry* entry;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0, iconY = 0, iconX = 0;
    for (const Sheet::Entry& e : sheet.entries) {
        const auto [w, h] = size(e);
        if (e.jpeg) {
            if (x + w > kWidth) x = kGap, y += rowHeight, rowHeight = 0;
            placed.push_back({&e, x, y});
            x += w;
            rowHeight = std::max(rowHeight, h);
        } else {
            if (iconX == 0) iconX = x, iconY = y;
            placed.push_back({&e, iconX, iconY});
            iconY += h;
        }
    }
    const int height = std::max(y + rowHeight, iconY) + kGap;
    Canvas canvas(kWidth, height);
    cairo_t* cr = canvas.cr();
    Rgb(cr, 0xFFFFFF);
    cairo_paint(cr);
    for (const Placed& p : placed) {
        std::string label = p.entry->name + "  ";
        for (const IconImage& image : p.entry->images) {
            label += std::to_string(image.bitmap.width) + "x" + std::to_string(image.bitmap.height);
            label += p.entry->jpeg ? " JPEG  " : " " + std::to_string(image.bitsPerPixel) + "bpp  ";
        }
        Rgb(cr, 0x000000);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 13);
        cairo_move_to(cr, p.x, p.y + 15);
        cairo_show_text(cr, label.c_str());
        int ix = p.x;
        for (const IconImage& image : p.entry->images) {
            const Bitmap& b = image.bitmap;
            const int top = p.y + kLabel;
            Checkerboard(cr, ix, top, b.width, b.height);
            canvas.Blit(b, ix, top);
            ix += b.width + kGap;
            Checkerboard(cr, ix, top, b.width * 3, b.height * 3);
            canvas.Blit(b, ix, top, 3);
            ix += b.width * 3 + kGap;
        }
    }
    cairo_surface_write_to_png(cairo_get_target(cr), path.c_str());
}

void WritePng(const Canvas& canvas, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (cairo_surface_write_to_png(cairo_get_target(canvas.cr()), path.c_str()) != CAIRO_STATUS_SUCCESS)
        Fail("cannot write " + path);
}

void WriteSvg(const std::string& path, int size, void (*draw)(cairo_t*, int)) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const CairoSurface surface(cairo_svg_surface_create(path.c_str(), size, size));
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
    CairoContext cr(cairo_create(surface.get()));
    draw(cr.get(), size);
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) Fail("cannot write " + path);
}

// The program's icon for the desktop's icon theme: the card alone on a
// transparent ground at every size the theme looks for, a scalable one, and
// the symbolic one that panels and menus draw in their own colour.
void WriteThemeIcons(const std::string& dir) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        Canvas canvas(size, size);
        DrawCardIcon(canvas.cr(), size);
        const std::string side = std::to_string(size);
        WritePng(canvas, dir + "/" + side + "x" + side + "/vanishio.png");
    }
    WriteSvg(dir + "/scalable/vanishio.svg", 256, DrawCardIcon);
    WriteSvg(dir + "/symbolic/vanishio-symbolic.svg", kSymbolicSize, [](cairo_t* cr, int) { DrawSymbolicIcon(cr); });
}

}  // namespace
}  // namespace vanishio::artwork

int main(int argc, char** argv) {
    using namespace vanishio;
    using namespace vanishio::artwork;
    if (argc != 4) Fail("usage: vanishio-artwork <assets dir> <packaging dir> <contact sheet .png>");
    const std::string assets = argv[1], packaging = argv[2], contactSheet = argv[3];
    Sheet sheet;

    auto addJpeg = [&](const std::string& name, const Bitmap& picture) {
        const std::vector<std::uint8_t> bytes = WriteJpeg(picture, kJpeg);
        WriteFile(assets + "/" + name + ".jpg", bytes);
        auto decoded = DecodeJpeg(bytes);
        if (!decoded) Fail(name + ": " + decoded.error().message);
        sheet.entries.push_back({name, {{std::move(decoded).value(), 24}}, true});
    };
    for (const CardFile& card : kCards) addJpeg(card.name, CourtCard(card.rank, card.suit, card.width));
    addJpeg("splashPicture", SplashPicture());

    for (const IconFile& icon : kIcons) {
        const Icon drawn = icon.draw();
        const std::vector<std::uint8_t> bytes = IconBytes(drawn);
        WriteFile(assets + "/" + icon.name + ".ico", bytes);
        auto decoded = DecodeIcon(bytes);
        if (!decoded) Fail(std::string(icon.name) + ": " + decoded.error().message);
        sheet.entries.push_back({icon.name, std::move(decoded).value(), false});
    }
    WriteThemeIcons(packaging + "/icons");
    WriteContactSheet(sheet, contactSheet);
    return 0;
}
