#pragma once
// Places and sizes in pixels, the one spelling of each for the runtime, the
// desktops and the tests: a point (a window's corner), a size (a window's
// client area), a rectangle (a control's box, a monitor, a window on the
// root).

namespace vanishio {

struct Point {
    int x = 0, y = 0;
    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0, height = 0;
    constexpr bool operator==(const Size&) const = default;
};

// Half-open: holds its left and top edges, not its right and bottom ones.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

constexpr Rect Intersect(Rect a, Rect b) {
    const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const int x1 = a.right() < b.right() ? a.right() : b.right();
    const int y1 = a.bottom() < b.bottom() ? a.bottom() : b.bottom();
    return (x1 > x0 && y1 > y0) ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

constexpr Rect Deflate(Rect r, int by) {
    const int width = r.width - 2 * by, height = r.height - 2 * by;
    return {r.x + by, r.y + by, width > 0 ? width : 0, height > 0 ? height : 0};
}

}  // namespace vanishio
