#pragma once
// Densities, in dots per inch. Everything inside a window is laid out for the
// standard density and scales by dpi / kStandardDpi, so at the standard one
// nothing changes.

namespace vanishio {

// The density the screens were laid out at, and the one a desktop that gives
// none has.
constexpr int kStandardDpi = 96;

// The densities real screens have, from an old low-resolution monitor to a
// phone-like panel. A desktop setting outside them is a mistake, and taking
// it would make windows of gigabytes: the standard density holds instead.
constexpr int kLeastDpi = 48, kMostDpi = 480;

}  // namespace vanishio
