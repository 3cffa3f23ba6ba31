#pragma once
// A picture asset decoded for one screen instance. A JPEG has one image; an
// icon has all of its images, the largest of which is its natural picture.

#include <vector>

#include "platform/Bitmap.h"
#include "platform/Expected.h"
#include "runtime/ScreenModel.h"

namespace vanishio {

struct DecodedPicture {
    std::vector<Bitmap> images;  // never empty
    const Bitmap& Natural() const;
};

[[nodiscard]] Expected<DecodedPicture> DecodePicture(const PictureAsset& asset);

}  // namespace vanishio
