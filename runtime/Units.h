#pragma once
// The screens' units in pixels at a density: twips (1440 to the inch, 15 to
// the pixel at the standard 96 dpi), font points (72 to the inch), and the
// line every ring and border is drawn with.

#include "platform/Density.h"

namespace vanishio {

constexpr int kTwipsPerInch = 1440;

// Exact at 96 dpi (twips / 15); rounded to the nearest pixel elsewhere.
constexpr int TwipsToPixels(int twips, int dpi = kStandardDpi) {
    const long long scaled = static_cast<long long>(twips) * dpi;
    const long long half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch : -((-scaled + half) / kTwipsPerInch));
}

// A line 1 pixel wide at 96 dpi, at `dpi`: round(dpi / 96) pixels, never
// thinner than one. Every line the screens draw (the rings of the sunken
// edge, the button's rings and focus dots, a drawn window border) is a
// whole number of these, so it looks the same at every density.
constexpr int LinePixels(int dpi = kStandardDpi) {
    const int lines = (dpi + kStandardDpi / 2) / kStandardDpi;
    return lines > 1 ? lines : 1;
}

// Points to pixels for a font: points * dpi / 72 (8.25 pt is 11 px at 96 dpi).
constexpr double FontPixels(int centipoints, int dpi = kStandardDpi) { return centipoints * dpi / 7200.0; }

}  // namespace vanishio
