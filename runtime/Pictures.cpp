/*
 * Turns an asset's bytes into bitmaps, one for a JPEG and one per image for an icon, and picks the
 * largest as the natural picture. Decoder errors are passed on to the caller.
 */
#include "runtime/Pictures.h"

#include "platform/picture/Icon.h"
#include "platform/picture/Jpeg.h"

namespace vanishio {

const Bitmap& DecodedPicture::Natural() const {
    const Bitmap* largest = &images.front();
    // Compares areas; on a tie the earlier image stays.
    for (const Bitmap& image : images)
        if (image.width * image.height > largest->width * largest->height) largest = &image;
    return *largest;
}

Expected<DecodedPicture> DecodePicture(const PictureAsset& asset) {
    if (asset.format == PictureFormat::Jpeg) {
        Expected<Bitmap> jpeg = DecodeJpeg(asset.bytes);
        if (!jpeg) return jpeg.error();
        DecodedPicture picture;
        picture.images.push_back(std::move(jpeg).value());
        return picture;
    }
    Expected<std::vector<IconImage>> icon = DecodeIcon(asset.bytes);
    if (!icon) return icon.error();
    // Natural reads the first image unchecked, so an empty list must not get through.
    if (icon->empty()) return Error{"the icon holds no image"};
    DecodedPicture picture;
    for (IconImage& image : *icon) picture.images.push_back(std::move(image.bitmap));
    return picture;
}

}  // namespace vanishio
