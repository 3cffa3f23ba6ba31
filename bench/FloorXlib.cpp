// The floors made of Xlib alone, shown the way the program shows its
// screens (FloorWindow.h) so that the probe times both alike:
//
//   vanishio-floor-xlib            a 213 x 300 picture, up until closed or killed
//   vanishio-floor-xlib --once     the same, ending once its window is mapped
//   vanishio-floor-xlib --click    a clicked window gives way to a new one, as
//                                  a button that moves on to the next screen
//                                  does: the floor for click to next screen

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/FloorWindow.h"

int main(int argc, char** argv) {
    const bool once = argc > 1 && std::strcmp(argv[1], "--once") == 0;
    const bool click = argc > 1 && std::strcmp(argv[1], "--click") == 0;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vanishio-floor-xlib: cannot open the X display\n");
        return 1;
    }
    constexpr int kWidth = 213, kHeight = 300;
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = 0xff000000u | (x * 255 / kWidth) << 16 | (y * 255 / kHeight) << 8 | 0x80;
    Window first = ShowPicture(d, pixels.data(), kWidth, kHeight, "floor", click ? ButtonReleaseMask : 0);
    return WaitForTheEnd(d, once, [&](Window released) {
        if (released != first) return;
        ShowPicture(d, pixels.data(), kWidth, kHeight, "floor-next");
        XDestroyWindow(d, first);
        XFlush(d);
        first = 0;
    });
}
