// The start-up floor: the least an Xlib program can do to put a 213 x 300
// picture on the screen, in the same way as the program (FloorWindow.h), so
// the probe times both alike.
//
//   vanishio-floor-xlib            stays up until it is killed or closed
//   vanishio-floor-xlib --once     exits as soon as its window is mapped

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/FloorWindow.h"

int main(int argc, char** argv) {
    const bool once = argc > 1 && std::strcmp(argv[1], "--once") == 0;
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
    return ShowPictureAndWait(d, pixels.data(), kWidth, kHeight, once);
}
