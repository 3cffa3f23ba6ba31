// The icon writer lays out exactly what Icon.cpp reads: directory, then per
// image a 40-byte BITMAPINFOHEADER, palette, bottom-up colour rows and AND
// mask, rows padded to 4 bytes. The JPEG writer is libjpeg with the JFIF
// marker set to version 1.01 and the density in dots per inch.

#include "platform/picture/IconWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

namespace vanishio {
namespace {

// Low byte first, as Slice reads it back; bits above the sixteenth are dropped.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Undoes premultiplication and drops the alpha. The early return also avoids dividing by zero, and
// the cap at 255 keeps a component larger than its alpha from spilling into its neighbour.
// Rounding can lose a step: 200 at alpha 128 is stored as 100 and comes back as (25500 + 64) / 128
// = 199.
std::uint32_t Unpremultiplied(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0xFF || a == 0) return argb & 0xFFFFFF;
    auto c = [&](int shift) {
        return std::min<std::uint32_t>(255, (((argb >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
    };
    return c(16) | c(8) | c(0);
}

// Must agree with RowBytes in Icon.cpp, or the reader would look for rows and mask in the wrong
// place.
std::size_t RowBytes(int width, int bpp) { return (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4; }

// Relies on WriteIcon having checked depth and size. Fails when the palette does not fit the depth
// or an unmasked pixel's colour is not in it.
Expected<std::vector<std::uint8_t>> WriteDib(const IconImageSource& source) {
    const Bitmap& bitmap = *source.bitmap;
    const int bpp = source.bitsPerPixel;
    std::span<const std::uint32_t> palette = source.palette;
    if (palette.empty() && bpp == 1) palette = kMonochromeColours;
    if (palette.empty() && bpp == 4) palette = kStandard16Colours;
    // There is no standard palette for 8 bits, so an empty one ends here.
    if (bpp <= 8 && (palette.empty() || palette.size() > (1u << bpp)))
        return Error{"the palette does not suit the depth"};

    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, bitmap.width);
    Put32(out, bitmap.height * 2);
    Put16(out, 1);
    Put16(out, bpp);
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // compression, image size, resolution
    // A full palette is recorded as 0, which DecodeImage reads as 2^bpp: at 4 bits, 16 colours
    // write 0 and 10 colours write 10.
    const bool fullPalette = bpp > 8 || palette.size() == (1u << bpp);
    Put32(out, fullPalette ? 0 : static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    if (bpp <= 8)
        for (std::uint32_t rgb : palette) Put32(out, rgb & 0xFFFFFF);

    const std::size_t colourStride = RowBytes(bitmap.width, bpp), maskStride = RowBytes(bitmap.width, 1);
    // Both start zeroed, which leaves the row padding at zero and lets pixels narrower than a byte
    // be ORed in.
    std::vector<std::uint8_t> colours(colourStride * bitmap.height), mask(maskStride * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(bitmap.height - 1 - y);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t argb = bitmap.at(x, y);
            const bool masked = (argb >> 24) == 0;
            if (masked) mask[row * maskStride + x / 8] |= 0x80 >> (x % 8);
            const std::uint32_t rgb = masked ? 0 : Unpremultiplied(argb);
            std::uint8_t* at = &colours[row * colourStride];
            if (bpp <= 8) {
                std::size_t index = 0;
                // The match must be exact, and the first equal entry wins. A masked pixel skips
                // the search and keeps index 0.
                if (!masked) {
                    while (index < palette.size() && palette[index] != rgb) ++index;
                    if (index == palette.size()) {
                        char where[64];
                        std::snprintf(where, sizeof where, "colour %06X at %d,%d is not in the palette", rgb, x, y);
                        return Error{where};
                    }
                }
                // Places the index from the top of the byte down: at 4 bits, even x shifts by 4
                // and odd x by 0; at 1 bit, x = 10 shifts by 5 in byte 1.
                const int shift = 8 - bpp - (x * bpp) % 8;
                at[x * bpp / 8] |= static_cast<std::uint8_t>(index << shift);
            } else {
                at += x * (bpp / 8);
                at[0] = rgb & 0xFF;
                at[1] = (rgb >> 8) & 0xFF;
                at[2] = (rgb >> 16) & 0xFF;
                // Colour is stored unmultiplied beside its alpha, and DecodeImage multiplies it
                // again. At 24 bits the alpha is lost, so a partly transparent pixel reads back
                // opaque.
                if (bpp == 32) at[3] = static_cast<std::uint8_t>(argb >> 24);
            }
        }
    }
    out.insert(out.end(), colours.begin(), colours.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

}  // namespace

// Encodes every image before writing the directory, because each entry needs the byte length of
// its own image and of those before it.
Expected<std::vector<std::uint8_t>> WriteIcon(std::span<const IconImageSource> images) {
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const IconImageSource& image : images) {
        const int bpp = image.bitsPerPixel;
        // Checked before WriteDib, whose shifts and byte positions hold only for these depths.
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Error{"not an icon depth"};
        if (image.bitmap->width < 1 || image.bitmap->width > 256 || image.bitmap->height < 1 ||
            image.bitmap->height > 256)
            return Error{"an icon image is 1 to 256 pixels on a side"};
        Expected<std::vector<std::uint8_t>> dib = WriteDib(image);
        if (!dib) return dib.error();
        dibs.push_back(std::move(dib).value());
    }
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(images.size()));
    // The first image follows the header and the whole directory: with three images, at 6 + 48 =
    // 54.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Bitmap& b = *images[i].bitmap;
        const int bpp = images[i].bitsPerPixel;
        // WriteDib substitutes the standard palette only in its own copy, so its size is worked
        // out again here: 2 or 16 when none was given.
        const std::size_t paletteSize =
            bpp <= 8 ? (images[i].palette.empty() ? 1u << bpp : images[i].palette.size()) : 0;
        out.push_back(static_cast<std::uint8_t>(b.width & 0xFF));  // 256 is written as 0
        out.push_back(static_cast<std::uint8_t>(b.height & 0xFF));
        // One byte cannot hold 256, so that is written as 0, as is the absence of a palette.
        out.push_back(static_cast<std::uint8_t>(paletteSize < 256 ? paletteSize : 0));
        out.push_back(0);
        Put16(out, 1);
        Put16(out, bpp);
        Put32(out, static_cast<std::uint32_t>(dibs[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    // Same order as the directory, since the offsets were added up that way.
    for (const auto& dib : dibs) out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// The order of the libjpeg calls matters: the error manager comes before the create call, and the
// input colour space before the defaults. Quality, density, sampling and scans come after the
// defaults, which would overwrite them.
std::vector<std::uint8_t> WriteJpeg(const Bitmap& picture, const JpegOptions& options) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // writing our own pictures: a libjpeg error here is a bug, and exits
    jpeg_create_compress(&info);
    // With a null buffer and zero size, libjpeg allocates the output itself and enlarges it as
    // needed; freeing it falls to this function.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    info.write_JFIF_header = TRUE;
    info.JFIF_major_version = 1;
    info.JFIF_minor_version = 1;
    info.density_unit = 1;
    info.X_density = info.Y_density = static_cast<UINT16>(options.dpi);
    // By default luma is sampled 2x2 against 1x1 for chroma, which halves the colour resolution
    // both ways. Setting luma to 1x1 makes all three components equal.
    if (!options.subsampleChroma) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    // Progressive in four scans: the DC of all three components, then each
    // component's whole AC band. libjpeg's standard script adds successive
    // approximation (ten scans), which ends in the same picture but is much
    // slower to decode (docs/performance.md).
    static const jpeg_scan_info kScans[] = {
        {3, {0, 1, 2, 0}, 0, 0, 0, 0},
        {1, {0}, 1, 63, 0, 0},
        {1, {1}, 1, 63, 0, 0},
        {1, {2}, 1, 63, 0, 0},
    };
    // Without this the defaults stand and the file is sequential. libjpeg keeps only a pointer to
    // the script, which is why kScans is static.
    if (options.progressive) {
        info.scan_info = kScans;
        info.num_scans = 4;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            // The casts keep the low 8 bits, so alpha drops out. Colours go in still
            // premultiplied, so a partly transparent pixel looks as if laid over black.
            row[x * 3] = static_cast<JSAMPLE>(p >> 16);
            row[x * 3 + 1] = static_cast<JSAMPLE>(p >> 8);
            row[x * 3 + 2] = static_cast<JSAMPLE>(p);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out the last data and settles buffer and size, so the copy below must come after it.
    // The buffer itself survives the destroy call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace vanishio
