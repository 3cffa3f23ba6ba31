// Counts what a user of a compositing desktop sees between two screens: it
// takes the compositor's own pictures of the middle of the screen, back to
// back, through kwin's ScreenShot2 D-Bus interface, until it is stopped
// (SIGINT or SIGTERM) or its time is up, and says of each picture whether a
// window of the program is in it. Every screen is centred, so a picture whose
// sample points are all the bare desktop (or black: a frame not yet drawn) is
// a moment without a screen.
//
//   vanishio-screen-gaps [--seconds S] [--width W --height H]
//
// kwin must run with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1, and this tool on
// its session bus. It prints one line per gap (pictures without a screen
// between two with one) and a summary: the pictures taken, their rate and
// the gaps.

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

namespace {

volatile std::sig_atomic_t stopped = 0;

double SecondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Picture {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> bytes;  // 32-bit pixels, 0xAARRGGBB in native order
    std::uint32_t At(int x, int y) const {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, bytes.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, 4);
        return pixel & 0xFFFFFF;
    }
};

std::optional<int> IntegerOf(GVariant* results, const char* key) {
    GVariant* value = g_variant_lookup_value(results, key, nullptr);
    if (!value) return std::nullopt;
    std::optional<int> n;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) n = static_cast<int>(g_variant_get_uint32(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) n = g_variant_get_int32(value);
    g_variant_unref(value);
    return n;
}

// One picture of the area (none: the whole screen); none when kwin refuses.
std::optional<Picture> Capture(GDBusConnection* bus, std::optional<std::array<int, 4>> area) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const vanishio::UniqueFd readEnd(fds[0]);
    GUnixFDList* list = g_unix_fd_list_new_from_array(&fds[1], 1);  // takes the write end
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    GError* error = nullptr;
    GVariant* arguments = area
                              ? g_variant_new("(iiuua{sv}h)", (*area)[0], (*area)[1], static_cast<unsigned>((*area)[2]),
                                              static_cast<unsigned>((*area)[3]), &options, 0)
                              : g_variant_new("(a{sv}h)", &options, 0);
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        area ? "CaptureArea" : "CaptureActiveScreen", arguments, G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE,
        5000, list, nullptr, nullptr, &error);
    g_object_unref(list);
    if (!reply) {
        std::fprintf(stderr, "vanishio-screen-gaps: %s\n", error->message);
        g_error_free(error);
        return std::nullopt;
    }
    GVariant* results = g_variant_get_child_value(reply, 0);
    Picture picture;
    picture.width = IntegerOf(results, "width").value_or(0);
    picture.height = IntegerOf(results, "height").value_or(0);
    picture.stride = IntegerOf(results, "stride").value_or(picture.width * 4);
    g_variant_unref(results);
    g_variant_unref(reply);
    const std::size_t want = static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height);
    picture.bytes.resize(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(readEnd.get(), picture.bytes.data() + got, want - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < want || picture.width <= 0 || picture.height <= 0) return std::nullopt;
    return picture;
}

// The sample points: a 7 x 5 grid over the middle 120 x 60 pixels, inside
// every screen of the program.
bool ShowsAScreen(const Picture& picture, std::uint32_t desktop) {
    int program = 0;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 7; ++column) {
            const std::uint32_t pixel =
                picture.At(picture.width / 2 - 60 + column * 20, picture.height / 2 - 30 + row * 15);
            if (pixel != desktop && pixel != 0) ++program;
        }
    return program >= 3;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 120;
    int width = 400, height = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (option == "--width") width = std::atoi(argv[i + 1]);
        else if (option == "--height") height = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--width W --height H]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, [](int) { stopped = 1; });
    std::signal(SIGTERM, [](int) { stopped = 1; });

    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "vanishio-screen-gaps: no session bus: %s\n", error->message);
        return 1;
    }
    // The whole screen once, for its size and the desktop's colour (a corner).
    const auto whole = Capture(bus, std::nullopt);
    if (!whole) return 1;
    const int screenWidth = whole->width, screenHeight = whole->height;
    const std::uint32_t desktop = whole->At(0, 0);
    const int x = (screenWidth - width) / 2, y = (screenHeight - height) / 2;
    std::printf("screen %dx%d, desktop colour #%06x, sampling %dx%d+%d+%d\n", screenWidth, screenHeight, desktop, width,
                height, x, y);
    std::fflush(stdout);

    const double start = SecondsNow();
    long pictures = 0;
    int gaps = 0;
    long gapPictures = 0;
    bool seenAScreen = false;
    double gapFrom = 0;  // the first picture without a screen since one with
    long inGap = 0;      // pictures without a screen since one with
    while (!stopped && SecondsNow() - start < seconds) {
        const auto picture = Capture(bus, std::array{x, y, width, height});
        if (!picture) break;
        const double at = SecondsNow();
        ++pictures;
        const bool screen = ShowsAScreen(*picture, desktop);
        if (!screen) {
            if (seenAScreen && inGap++ == 0) gapFrom = at;
            continue;
        }
        if (inGap > 0) {
            ++gaps;
            gapPictures += inGap;
            std::printf("%.3f s: %ld pictures without a screen over %.0f ms\n", at - start, inGap,
                        (at - gapFrom) * 1000);
        }
        inGap = 0;
        seenAScreen = true;
    }
    const double took = SecondsNow() - start;
    std::printf("%ld pictures in %.1f s (%.1f a second); %d gaps between screens, %ld pictures without a screen\n",
                pictures, took, static_cast<double>(pictures) / took, gaps, gapPictures);
    g_object_unref(bus);
    return 0;
}
