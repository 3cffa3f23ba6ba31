#pragma once
// A loaded screen as assistive technology hears it, made from its table:
// its texts (a blank caption is none), its pictures by the names the
// program gives them, and its button, in reading order (top to bottom, then
// left to right), with the role that makes a screen reader say all of it
// when the screen comes up, and where its pictures are what it shows, a
// description naming everything on it. Timers say nothing.

#include <span>
#include <string_view>

#include "platform/WindowDescription.h"
#include "runtime/ScreenGeometry.h"

namespace vanishio {

// What a picture shows, for whoever cannot see it.
struct PictureName {
    PictureRef picture;
    std::string_view name;
};

// The name of `picture` in `names`; empty where it has none.
constexpr std::string_view NameOf(PictureRef picture, std::span<const PictureName> names) {
    for (const PictureName& entry : names)
        if (entry.picture == picture) return entry.name;
    return {};
}

// `controls` as placed in a client area of `width` x `height`, inside a
// drawn border `border` pixels wide.
WindowDescription DescribeScreen(const ScreenDef& def, std::span<const PlacedControl> controls, int width, int height,
                                 int border, std::span<const PictureName> names);

}  // namespace vanishio
