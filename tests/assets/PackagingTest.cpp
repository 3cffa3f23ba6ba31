// What `cmake --install` puts on the desktop: the entry that names the
// program and its icon, and the icons, each the card of iconCard on a ground
// that shows through (regenerate.sh writes them all; this catches one gone
// stale), and the symbolic one.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "assets/Assets.h"
#include "platform/picture/Cairo.h"
#include "runtime/Pictures.h"

namespace vanishio {
namespace {

const std::string kDir = VANISHIO_PACKAGING_DIR;

// The whole of a text file; none where it cannot be read.
std::optional<std::string> TextOf(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Packaging, TheDesktopEntryNamesTheProgramAndItsIcon) {
    const std::optional<std::string> read = TextOf(VANISHIO_DESKTOP_ENTRY);
    ASSERT_TRUE(read) << "no desktop entry";
    const std::string& entry = *read;
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const std::string line :
         {"\nType=Application\n", "\nName=Vanishio\n", "\nIcon=vanishio\n", "\nStartupNotify=true\n",
          "\nStartupWMClass=Vanishio\n", "\nExec=" VANISHIO_INSTALLED_PROGRAM "\n"})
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

// The theme's 32-pixel icon is the window icon's card without its ground:
// laid on white, it is iconCard to the rounding of its edges.
TEST(Packaging, TheThemeIconOnWhiteIsTheWindowIcon) {
    const Png png = ReadPng(kDir + "/icons/32x32/vanishio.png");
    ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_format(png.get()), CAIRO_FORMAT_ARGB32);
    auto icon = DecodePicture(assets::iconCard);
    ASSERT_TRUE(icon) << icon.error().message;
    const Bitmap& want = icon->Natural();
    ASSERT_EQ(cairo_image_surface_get_width(png.get()), want.width);
    ASSERT_EQ(cairo_image_surface_get_height(png.get()), want.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const std::uint32_t pixel = PixelAt(png.get(), x, y), ground = 0xFF - (pixel >> 24);
            for (int shift : {0, 8, 16}) {
                const int onWhite = static_cast<int>(((pixel >> shift) & 0xFF) + ground);
                const int expected = static_cast<int>((want.at(x, y) >> shift) & 0xFF);
                ASSERT_NEAR(onWhite, expected, 1) << x << "," << y;
            }
        }
}

// A symbolic icon is drawn in the desktop's own colour: it may only fill,
// and in one colour, which the desktop replaces.
TEST(Packaging, TheSymbolicIconOnlyFillsInOneColour) {
    const std::optional<std::string> read = TextOf(kDir + "/icons/symbolic/vanishio-symbolic.svg");
    ASSERT_TRUE(read) << "no symbolic icon";
    const std::string& svg = *read;
    EXPECT_NE(svg.find("width=\"16px\" height=\"16px\""), std::string::npos);
    EXPECT_EQ(svg.find("stroke:rgb"), std::string::npos);
    std::set<std::string> fills;
    for (std::size_t at = svg.find("fill:rgb("); at != std::string::npos; at = svg.find("fill:rgb(", at + 1))
        fills.insert(svg.substr(at, svg.find(')', at) - at));
    EXPECT_EQ(fills.size(), 1u);
}

}  // namespace
}  // namespace vanishio
