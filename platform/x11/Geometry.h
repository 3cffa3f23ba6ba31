#pragma once
// Places on the root window, in pixels: a window's corner, a monitor.

namespace vanishio::x11 {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle of the root window: a monitor.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

}  // namespace vanishio::x11
