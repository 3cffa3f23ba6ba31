// The floors made of Xlib alone, shown the way the program shows its
// screens (FloorWindow.h) so that the probe times both alike:
//
//   vanishio-floor-xlib            a 213 x 300 picture, up until closed or killed
//   vanishio-floor-xlib --once     the same, ending once its window is mapped
//   vanishio-floor-xlib --click    a clicked window gives way to a new one, as
//                                  a button that moves on to the next screen
//                                  does: the floor for click to next screen
//   vanishio-floor-xlib --size WxH a picture of that size (the splash at a
//                                  higher density), with any of the above

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/FloorWindow.h"

int main(int argc, char** argv) {
    bool once = false, click = false;
    int width = 213, height = 300;
    for (int i = 1; i < argc; ++i) {
        once |= std::strcmp(argv[i], "--once") == 0;
        click |= std::strcmp(argv[i], "--click") == 0;
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
            (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) {
            std::fprintf(stderr, "vanishio-floor-xlib: --size takes WIDTHxHEIGHT\n");
            return 2;
        }
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vanishio-floor-xlib: cannot open the X display\n");
        return 1;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = 0xff000000u | (x * 255 / width) << 16 | (y * 255 / height) << 8 | 0x80;
    // The press is taken as well as the release, as any button takes it: a
    // press no window of its own asks for goes on to the frame, and where
    // the window manager listens there (xfwm4) the release goes with it.
    Window first =
        ShowPicture(d, pixels.data(), width, height, "floor", click ? ButtonPressMask | ButtonReleaseMask : 0);
    return WaitForTheEnd(d, once, [&](Window released) {
        if (released != first) return;
        ShowPicture(d, pixels.data(), width, height, "floor-next");
        XDestroyWindow(d, first);
        XFlush(d);
        first = 0;
    });
}
