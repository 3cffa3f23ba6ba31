// vanishio-filters [FILE]
//
// Draws the jack of clubs' top left corner as frmCard6 draws it at 144 dpi
// (1.5 times), magnified, under each way of bringing a picture to that size:
// nearest pixel, bilinear, the exact area average (each drawn pixel the
// mean of what it covers, rounded once), the program's own (ScalePicture),
// and libjpeg decoding at 12/8 with its scaled inverse DCT. Writes FILE
// (default docs/density-filters-144dpi.png) and prints how far the program's
// own is from the exact average.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// After <cstdio>, which it needs and does not include.
#include <jpeglib.h>

#include "assets/Assets.h"
#include "platform/picture/Cairo.h"
#include "platform/picture/PngWriter.h"
#include "runtime/PictureScaling.h"
#include "runtime/Pictures.h"
#include "runtime/ScreenGeometry.h"
#include "screens/ScreenTable.h"

namespace {

using namespace vanishio;

// At 144 dpi against the standard 96 a picture is drawn at 1.5 times. The 12 eighths handed to
// DecodeScaled in main are the same ratio written out by hand, so the two have to change together.
constexpr int kDpi = 144;
// Each panel reads this many pixels from the top left of its drawn picture, so every filter's
// result must be at least 30 by 36.
constexpr int kCropWidth = 30, kCropHeight = 36;  // drawn pixels of the corner
constexpr int kMagnified = 6;
constexpr int kGap = 12, kLabelHeight = 30;

// A double, so that the filters can weight and sum channels without rounding until Pack.
double Channel(std::uint32_t p, int shift) { return static_cast<double>((p >> shift) & 0xFF); }

// The only rounding in the bilinear and exact filters. lround takes halves away from zero, so
// 127.5 becomes 128, and the clamp keeps a value from spilling into the next channel's byte.
std::uint32_t Pack(const double (&c)[4]) {
    std::uint32_t p = 0;
    for (int i = 0; i < 4; ++i) p |= static_cast<std::uint32_t>(std::clamp(std::lround(c[i]), 0L, 255L)) << (8 * i);
    return p;
}

// Integer division rounds down, so the source index stays inside the picture. With 2 pixels drawn
// as 3, x = 0, 1, 2 take source 0, 0, 1: at 1.5 times every other source pixel comes out twice as
// wide.
Bitmap Nearest(const Bitmap& picture, int width, int height) {
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.at(x, y) = picture.at(x * picture.width / width, y * picture.height / height);
    return out;
}

// Pixel centres lined up, the edges held.
Bitmap Bilinear(const Bitmap& picture, int width, int height) {
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At 1.5 times x = 0 falls at -0.17 and is held at 0, x = 1 falls at 0.5, an even mix
            // of source 0 and 1, and x = 2 at 1.17.
            const double sx = std::clamp((x + 0.5) * picture.width / width - 0.5, 0.0, picture.width - 1.0);
            const double sy = std::clamp((y + 0.5) * picture.height / height - 0.5, 0.0, picture.height - 1.0);
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            // On the last column or row the second neighbour is the first again, so nothing past
            // the edge is read.
            const int x1 = std::min(x0 + 1, picture.width - 1), y1 = std::min(y0 + 1, picture.height - 1);
            const double fx = sx - x0, fy = sy - y0;
            double c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = (Channel(picture.at(x0, y0), 8 * i) * (1 - fx) + Channel(picture.at(x1, y0), 8 * i) * fx) *
                           (1 - fy) +
                       (Channel(picture.at(x0, y1), 8 * i) * (1 - fx) + Channel(picture.at(x1, y1), 8 * i) * fx) * fy;
            out.at(x, y) = Pack(c);
        }
    return out;
}

// How much of drawn pixel i (of `drawn`) source pixel j (of `natural`) covers, as a share of the drawn pixel.
double Overlap(int i, int j, int natural, int drawn) {
    // Both grids are laid on one axis of natural * drawn units, where every pixel border is a
    // whole number and the cut is exact. With 2 pixels drawn as 3, drawn pixel 1 spans 2 to 4 and
    // source 0 spans 0 to 3: they share 1 of 2 units, so 0.5.
    const double begin = static_cast<double>(i) * natural, end = begin + natural;
    const double from = std::max(begin, static_cast<double>(j) * drawn), to = std::min(end, (j + 1.0) * drawn);
    return to > from ? (to - from) / natural : 0.0;
}

// The weights over one drawn pixel add up to 1, so the sums need no division afterwards.
Bitmap ExactAverage(const Bitmap& picture, int width, int height) {
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double c[4] = {};
            // The end is inclusive and may take in a source pixel that only touches the drawn one,
            // to which Overlap gives 0. The min stops the last row and column from reading past
            // the picture.
            for (int sy = y * picture.height / height;
                 sy <= std::min(picture.height - 1, (y + 1) * picture.height / height); ++sy)
                for (int sx = x * picture.width / width;
                     sx <= std::min(picture.width - 1, (x + 1) * picture.width / width); ++sx) {
                    const double weight = Overlap(x, sx, picture.width, width) * Overlap(y, sy, picture.height, height);
                    for (int i = 0; i < 4; ++i) c[i] += Channel(picture.at(sx, sy), 8 * i) * weight;
                }
            out.at(x, y) = Pack(c);
        }
    return out;
}

// Our own picture, so a libjpeg error is a bug: its standard handler exits.
Bitmap DecodeScaled(const PictureAsset& asset, unsigned eighths) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the decompressor is created, as creating it can
    // already report an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, asset.bytes.data(), static_cast<unsigned long>(asset.bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Set between the header, whose reading resets these fields to defaults, and the start, which
    // works out the output size from them. libjpeg rounds that size up.
    info.scale_num = eighths;
    info.scale_denom = 8;
    // A libjpeg-turbo colour space: four bytes a pixel with alpha filled as 0xFF, so rows can be
    // decoded straight into the bitmap.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    Bitmap out(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    // jpeg_read_scanlines moves output_scanline on. All rows must be read before
    // jpeg_finish_decompress, which otherwise reports an error.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out.pixels[std::size_t{info.output_scanline} * out.width]);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

struct Panel {
    std::string label;
    Bitmap drawn;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: vanishio-filters [FILE]\n");
        return 2;
    }
    const std::string file = argc == 2 ? argv[1] : "docs/density-filters-144dpi.png";
    const ControlDef& card = *screens::ScreenNamed("frmCard6")->Find("Image1");
    auto decoded = DecodePicture(*card.Picture);
    if (!decoded) {
        std::fprintf(stderr, "vanishio-filters: %s\n", decoded.error().message.c_str());
        return 1;
    }
    const Bitmap& natural = decoded->Natural();
    const Rect standard = InnerArea(card, BoxPixels(card), kStandardDpi),
               inner = InnerArea(card, BoxPixels(card, kDpi), kDpi);
    const int width = DrawnLength(natural.width, standard.width, inner.width),
              height = DrawnLength(natural.height, standard.height, inner.height);

    const Bitmap exact = ExactAverage(natural, width, height), own = ScalePicture(natural, width, height);
    const Bitmap dct = DecodeScaled(*card.Picture, 12);
    const std::vector<Panel> panels = {
        {"nearest pixel", Nearest(natural, width, height)},
        {"bilinear", Bilinear(natural, width, height)},
        {"exact area average", exact},
        {"area average, as drawn", own},
        {"libjpeg at 12/8", dct},
    };

    // Counts channels, not pixels: one pixel can add up to 4, hence the total of four times the
    // pixels printed below. Both bitmaps were made at the same width and height, so one index
    // serves both.
    int differing = 0, most = 0;
    for (std::size_t i = 0; i < own.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = std::abs(static_cast<int>(Channel(own.pixels[i], shift) - Channel(exact.pixels[i], shift)));
            differing += d > 0;
            most = std::max(most, d);
        }
    std::printf(
        "%s at %d dpi: %dx%d drawn from %dx%d; as drawn against the exact average: %d of %zu channels "
        "differ, by at most %d\n",
        std::string(card.name).c_str(), kDpi, width, height, natural.width, natural.height, differing,
        own.pixels.size() * 4, most);

    const int panelWidth = kCropWidth * kMagnified, panelHeight = kCropHeight * kMagnified;
    const int count = static_cast<int>(panels.size());
    // Five panels of 180 by 216 give a sheet of 12 + 5 * 192 = 972 by 30 + 216 + 12 = 258.
    Bitmap sheet(kGap + count * (panelWidth + kGap), kLabelHeight + panelHeight + kGap, OpaquePixel(0xF4F4F0));
    for (int p = 0; p < count; ++p) {
        const Bitmap& drawn = panels[static_cast<std::size_t>(p)].drawn;
        const int left = kGap + p * (panelWidth + kGap);
        // Dividing by 6 repeats each drawn pixel as a 6 by 6 block, so the magnifying adds no
        // smoothing of its own to what is compared.
        for (int y = 0; y < panelHeight; ++y)
            for (int x = 0; x < panelWidth; ++x)
                sheet.at(left + x, kLabelHeight + y) = drawn.at(x / kMagnified, y / kMagnified);
    }
    {
        // The block ends the context, then the surface, before the sheet is written.
        const CairoSurface surface = SurfaceOver(sheet);
        const CairoContext context(cairo_create(surface.get()));
        cairo_t* cr = context.get();
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 13);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        for (int p = 0; p < count; ++p) {
            cairo_move_to(cr, kGap + p * (panelWidth + kGap), kLabelHeight - 10);
            cairo_show_text(cr, panels[static_cast<std::size_t>(p)].label.c_str());
        }
        // Cairo may hold drawing back; flushing brings the labels into the pixels before WritePng
        // reads them directly.
        cairo_surface_flush(surface.get());
    }
    if (const Expected<void> written = WritePng(sheet, file); !written) {
        std::fprintf(stderr, "vanishio-filters: %s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
