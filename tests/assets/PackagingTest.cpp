// What `cmake --install` puts on the desktop: the entry that names the
// program and its icon, and the icon itself, which must be iconCard as the
// program carries it (regenerate.sh writes both; this catches one gone stale).

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "assets/Assets.h"
#include "runtime/Pictures.h"

namespace vanishio {
namespace {

const std::string kDir = VANISHIO_PACKAGING_DIR;

TEST(Packaging, TheDesktopEntryNamesTheProgramAndItsIcon) {
    std::ifstream in(kDir + "/vanishio.desktop");
    ASSERT_TRUE(in) << "no desktop entry";
    std::stringstream text;
    text << in.rdbuf();
    const std::string entry = text.str();
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const char* line : {"\nType=Application\n", "\nName=Vanishio\n", "\nIcon=vanishio\n", "\nExec=vanishio\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}

TEST(Packaging, TheInstalledIconIsTheProgramsOwnIcon) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> png(
        cairo_image_surface_create_from_png((kDir + "/vanishio.png").c_str()), cairo_surface_destroy);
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
