// An icon file is a 6-byte header, a 16-byte directory entry per image, and
// for each entry a block of bytes holding a BITMAPINFOHEADER, the palette (up
// to 8 bits per pixel), the colour rows and the 1-bit AND mask. The header's
// height counts both bitmaps, so it is twice the image's. Rows run bottom-up,
// each padded to a multiple of 4 bytes.
//
// Every length, count and offset is checked against the bytes actually
// there before anything is read: Slice is the only way in, and it refuses a
// range it does not hold.

#include "platform/picture/Icon.h"

#include <array>
#include <cstdlib>
#include <string>

namespace vanishio {
namespace {

// DecodeImage tests both sides against this limit. The height message there spells out 256, so the
// two must change together.
constexpr int kMaxIconSide = 256;

// The readers index without a check of their own, so a caller must first pass the range through
// Holds. Positions count from the slice's own start.
class Slice {
public:
    explicit Slice(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    // Subtracting instead of adding offset and length means the sum cannot wrap, and the first
    // test keeps the subtraction from going below zero. With 100 bytes, offset 90 and length 10
    // fit, length 11 does not, and offset 100 fits only with length 0.
    bool Holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    std::uint8_t U8(std::size_t at) const { return bytes_[at]; }
    // Built byte by byte, low byte first, so neither alignment nor the machine's byte order
    // matters: 34 12 reads as 0x1234.
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
    // The upper half is widened to unsigned before the shift; as a promoted int it could be
    // shifted into the sign bit.
    std::uint32_t U32(std::size_t at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    Slice Sub(std::size_t offset, std::size_t length) const { return Slice(bytes_.subspan(offset, length)); }

private:
    std::span<const std::uint8_t> bytes_;
};

// `image` counts from 0 and the message from 1, so index 0 is reported as "icon image 1".
Error Bad(int image, const std::string& what) { return Error{"icon image " + std::to_string(image + 1) + ": " + what}; }

// Rounds the row's bits up to whole 32-bit words. A 1-bit row 33 pixels wide gives (33 + 31) / 32
// = 2 words, 8 bytes; 32 pixels need only 4.
constexpr std::uint64_t RowBytes(std::uint64_t width, std::uint64_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Adding 127 before dividing by 255 rounds to the nearest value. Colour 200 at alpha 128 becomes
// (25600 + 127) / 255 = 100, and no component can come out above the alpha.
std::uint32_t Premultiplied(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
    auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

// Works in three stages: validate the header, compute where palette, pixels and mask lie and check
// those ranges, then read pixels with no further checks. `index` serves only the error messages.
Expected<IconImage> DecodeImage(Slice dib, int index) {
    // Tested first, because these four bytes would otherwise be taken for the header size.
    if (dib.Holds(0, 4) && dib.U8(0) == 0x89 && dib.U8(1) == 'P' && dib.U8(2) == 'N' && dib.U8(3) == 'G')
        return Bad(index, "PNG-compressed images are not supported");
    if (!dib.Holds(0, 40)) return Bad(index, "the bitmap header is cut off");
    const std::uint32_t headerSize = dib.U32(0);
    const std::int32_t width = dib.I32(4);
    const std::int32_t doubledHeight = dib.I32(8);
    const int planes = dib.U16(12);
    const int bpp = dib.U16(14);
    const std::uint32_t compression = dib.U32(16);
    const std::uint32_t coloursUsed = dib.U32(32);

    // A longer header is accepted: its extra bytes are skipped, since the palette is looked for at
    // headerSize.
    if (headerSize < 40) return Bad(index, "the bitmap header is too short");
    if (width <= 0 || width > kMaxIconSide) return Bad(index, "width " + std::to_string(width) + " is out of range");
    // A negative height, which marks a top-down bitmap, is refused too; the loop below assumes
    // bottom-up rows.
    if (doubledHeight <= 0 || doubledHeight % 2 || doubledHeight / 2 > kMaxIconSide)
        return Bad(index, "height " + std::to_string(doubledHeight) + " is not twice a size from 1 to 256");
    if (planes != 1) return Bad(index, "it has " + std::to_string(planes) + " planes");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return Bad(index, std::to_string(bpp) + " bits per pixel is not an icon depth");
    if (compression != 0) return Bad(index, "compressed bitmaps are not supported");
    const int height = doubledHeight / 2;

    std::uint64_t paletteSize = 0;
    if (bpp <= 8) {
        // Zero colours used means the full palette, 16 entries at 4 bits. The upper limit also
        // keeps the count within the 256-entry array below.
        paletteSize = coloursUsed ? coloursUsed : 1u << bpp;
        if (paletteSize > (1u << bpp)) return Bad(index, "the palette is larger than the depth allows");
    }
    // Worked in 64 bits so that a huge headerSize cannot wrap before the checks. For 32x32 at 4
    // bits with a 40-byte header, the palette takes 64 bytes, pixels start at 104 with a stride of
    // 16, and the mask starts at 616 and ends at 744.
    const std::uint64_t paletteAt = headerSize;
    const std::uint64_t pixelsAt = paletteAt + paletteSize * 4;
    const std::uint64_t colourStride = RowBytes(static_cast<std::uint64_t>(width), bpp);
    const std::uint64_t maskAt = pixelsAt + colourStride * height;
    const std::uint64_t maskStride = RowBytes(static_cast<std::uint64_t>(width), 1);
    // These three checks cover every read that follows. The mask must be present even when a
    // 32-bit image turns out to use its alpha.
    if (!dib.Holds(paletteAt, paletteSize * 4)) return Bad(index, "the palette runs past the end of the image data");
    if (!dib.Holds(pixelsAt, colourStride * height)) return Bad(index, "the pixels run past the end of the image data");
    if (!dib.Holds(maskAt, maskStride * height)) return Bad(index, "the mask runs past the end of the image data");

    // Entries past the palette's end read as black rather than as whatever follows it.
    std::array<std::uint32_t, 256> palette{};
    for (std::uint64_t i = 0; i < paletteSize; ++i) {
        const std::size_t at = paletteAt + i * 4;
        palette[i] = static_cast<std::uint32_t>(dib.U8(at + 2)) << 16 | dib.U8(at + 1) << 8 | dib.U8(at);
    }

    // A 32-bit image whose alpha bytes are all zero is taken to have no alpha, and its mask
    // decides instead; otherwise it would come out wholly transparent. One nonzero byte settles
    // it.
    bool useAlpha = false;
    if (bpp == 32)
        for (int y = 0; y < height && !useAlpha; ++y)
            for (int x = 0; x < width && !useAlpha; ++x)
                useAlpha = dib.U8(pixelsAt + y * colourStride + x * 4 + 3) != 0;

    IconImage image{Bitmap(width, height), bpp};
    for (int row = 0; row < height; ++row) {
        const std::size_t colours = pixelsAt + row * colourStride;
        const std::size_t mask = maskAt + row * maskStride;
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the top bit: x = 10 is byte 1, shifted right by 5.
            const bool masked = dib.U8(mask + x / 8) >> (7 - x % 8) & 1;
            std::uint32_t pixel = 0;
            switch (bpp) {
            case 1: pixel = palette[dib.U8(colours + x / 8) >> (7 - x % 8) & 1]; break;
            // An even x takes the high half of the byte: 0x2F holds index 2, then index 15.
            case 4: pixel = palette[dib.U8(colours + x / 2) >> (x % 2 ? 0 : 4) & 0xF]; break;
            case 8: pixel = palette[dib.U8(colours + x)]; break;
            case 24: {
                const std::size_t at = colours + x * 3;
                pixel = static_cast<std::uint32_t>(dib.U8(at + 2)) << 16 | dib.U8(at + 1) << 8 | dib.U8(at);
                break;
            }
            case 32: {
                const std::size_t at = colours + x * 4;
                if (useAlpha) {
                    image.bitmap.at(x, y) = Premultiplied(dib.U8(at), dib.U8(at + 1), dib.U8(at + 2), dib.U8(at + 3));
                    // Goes on to the next x, past the mask test below: with real alpha the mask is
                    // not applied.
                    continue;
                }
                pixel = static_cast<std::uint32_t>(dib.U8(at + 2)) << 16 | dib.U8(at + 1) << 8 | dib.U8(at);
                break;
            }
            }
            image.bitmap.at(x, y) = masked ? 0u : OpaquePixel(pixel);
        }
    }
    return image;
}

}  // namespace

// Images come back in directory order, and one that fails to decode fails the whole file.
Expected<std::vector<IconImage>> DecodeIcon(std::span<const std::uint8_t> data) {
    const Slice file(data);
    if (!file.Holds(0, 6)) return Error{"icon: the header is cut off"};
    if (file.U16(0) != 0 || file.U16(2) != 1) return Error{"icon: not an icon file"};
    const int count = file.U16(4);
    if (count == 0) return Error{"icon: the icon holds no image"};
    if (!file.Holds(6, std::uint64_t{16} * count)) return Error{"icon: the directory is cut off"};

    std::vector<IconImage> images;
    images.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Only length and offset are taken from the entry; size and depth come from the bitmap's
        // own header.
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        const std::uint32_t length = file.U32(entry + 8);
        const std::uint32_t offset = file.U32(entry + 12);
        // Has to precede Sub, which does not check its range.
        if (!file.Holds(offset, length)) return Bad(i, "its data runs past the end of the file");
        Expected<IconImage> image = DecodeImage(file.Sub(offset, length), i);
        if (!image) return image.error();
        images.push_back(std::move(image).value());
    }
    return images;
}

// Compares widths only. With widths 16, 32 and 48 and 40 wanted, 32 and 48 are both 8 away and 48
// wins; images equal in width and depth leave the earlier one chosen.
std::size_t NearestIconImage(const std::vector<IconImage>& images, int wanted) {
    std::size_t best = 0;
    auto distance = [wanted](const IconImage& image) { return std::abs(image.bitmap.width - wanted); };
    for (std::size_t i = 1; i < images.size(); ++i) {
        const IconImage& a = images[i];
        const IconImage& b = images[best];
        const int da = distance(a), db = distance(b);
        const bool better =
            da < db || (da == db && (a.bitmap.width > b.bitmap.width ||
                                     (a.bitmap.width == b.bitmap.width && a.bitsPerPixel > b.bitsPerPixel)));
        if (better) best = i;
    }
    return best;
}

}  // namespace vanishio
