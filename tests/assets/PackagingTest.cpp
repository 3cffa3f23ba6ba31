// What `cmake --install` puts on the desktop: the entry that names the
// program and its icon, and the icons, the 32-pixel one iconCard as the
// program carries it (regenerate.sh writes them all; this catches one gone
// stale), each a card on a ground that shows through.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "assets/Assets.h"
#include "platform/picture/Cairo.h"
#include "runtime/Pictures.h"

namespace vanishio {
namespace {

const std::string kDir = VANISHIO_PACKAGING_DIR;

TEST(Packaging, TheDesktopEntryNamesTheProgramAndItsIcon) {
    std::ifstream in(VANISHIO_DESKTOP_ENTRY);
    ASSERT_TRUE(in) << "no desktop entry";
    std::stringstream text;
    text << in.rdbuf();
    const std::string entry = text.str();
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const std::string line : {"\nType=Application\n", "\nName=Vanishio\n", "\nIcon=vanishio\n",
                                   "\nStartupNotify=true\n", "\nStartupWMClass=Vanishio\n",
                                   "\nExec=" VANISHIO_INSTALLED_PROGRAM "\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}

using Png = CairoSurface;

Png ReadPng(const std::string& path) { return Png(cairo_image_surface_create_from_png(path.c_str())); }

std::uint32_t PixelAt(cairo_surface_t* png, int x, int y) {
    std::uint32_t pixel;
    std::memcpy(&pixel, cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png) + x * 4, 4);
    return pixel;
}

TEST(Packaging, EveryThemeIconIsTheCardOnATransparentGround) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const Png png = ReadPng(kDir + "/icons/" + side + "x" + side + "/vanishio.png");
        ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS) << size;
        ASSERT_EQ(cairo_image_surface_get_format(png.get()), CAIRO_FORMAT_ARGB32) << size;
        ASSERT_EQ(cairo_image_surface_get_width(png.get()), size);
        ASSERT_EQ(cairo_image_surface_get_height(png.get()), size);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(PixelAt(png.get(), x, y), 0u) << size << ": corner " << x << "," << y;
        EXPECT_EQ(PixelAt(png.get(), size / 2, size / 2) >> 24, 0xFFu) << size << ": the card is opaque";
    }
}

TEST(Packaging, TheInstalledIconIsTheProgramsOwnIcon) {
    const Png png = ReadPng(kDir + "/icons/32x32/vanishio.png");
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(png.get()), height = cairo_image_surface_get_height(png.get());
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 32);
    auto icon = DecodePicture(assets::iconCard);
    ASSERT_TRUE(icon) << icon.error().message;
    const Bitmap& want = icon->Natural();
    const unsigned char* data = cairo_image_surface_get_data(png.get());
    const int stride = cairo_image_surface_get_stride(png.get());
    const bool opaque = cairo_image_surface_get_format(png.get()) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            if (opaque) pixel |= 0xFF000000u;
            ASSERT_EQ(pixel, want.at(x, y)) << x << "," << y;
        }
}

}  // namespace
}  // namespace vanishio
