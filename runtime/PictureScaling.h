#pragma once
// A picture brought to the size it is drawn at, for a density other than
// 96 dpi. Each drawn pixel is the mean of the picture over the part of it
// that the drawn pixel covers, weighed to a 256th (the same, to within one
// level, as replicating every pixel to the next whole factor and averaging
// the blocks back down):
// at a whole factor that is pixel replication, exact and crisp; at 1.25, 1.5
// or 1.75 only the pixels where two of the picture's meet are blended, so the
// small drawn pictures keep their hard edges, with no blur and no doubled
// columns. Premultiplied pixels average as they should: a mask's edge comes
// out partly covered, not fringed.

#include "platform/Bitmap.h"

namespace vanishio {

// `picture` at `width` x `height`; empty where either is not positive.
Bitmap ScalePicture(const Bitmap& picture, int width, int height);

// The size a picture of `natural` pixels is drawn at in an inner area of
// `inner` pixels that was `standard` pixels at 96 dpi: the same share of
// it, so a picture that fills its box at 96 dpi fills it at every density.
int DrawnLength(int natural, int standard, int inner);

}  // namespace vanishio
