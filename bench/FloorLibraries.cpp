// The floor for a program built on the program's own libraries: it decodes
// a JPEG with libjpeg, sets up fontconfig and FreeType, draws the picture and
// one line of text with cairo, and shows the result in a window the way the
// program does (FloorWindow.h). Its start-up time and peak memory are what
// those libraries cost at the least.
//
//   vanishio-floor-libraries FILE.jpg          stays up until killed or closed
//   vanishio-floor-libraries FILE.jpg --once   exits once its window is mapped

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/FloorWindow.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xffRRGGBB
};

Picture DecodeJpeg(const std::vector<unsigned char>& data) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), data.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    Picture picture{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&picture.pixels[info.output_scanline * picture.width]);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    for (auto& p : picture.pixels) p |= 0xff000000u;
    return picture;
}

struct CairoSurface {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct Cairo {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// One line of text in the desktop's sans-serif face, drawn onto the picture.
void DrawCaption(Picture& picture) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:pixelsize=11"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);

    std::unique_ptr<cairo_surface_t, CairoSurface> surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, picture.width, picture.height, picture.width * 4));
    std::unique_ptr<cairo_t, Cairo> cr(cairo_create(surface.get()));
    if (match) {
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
        cairo_set_font_face(cr.get(), face);
        cairo_set_font_size(cr.get(), 11);
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_move_to(cr.get(), 8, 20);
        cairo_show_text(cr.get(), "floor");
        cairo_font_face_destroy(face);
        FcPatternDestroy(match);
    }
    cairo_surface_flush(surface.get());
    FcConfigDestroy(config);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vanishio-floor-libraries FILE.jpg [--once]\n");
        return 2;
    }
    const bool once = argc > 2 && std::strcmp(argv[2], "--once") == 0;
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), {}};
    if (data.empty()) {
        std::fprintf(stderr, "vanishio-floor-libraries: cannot read %s\n", argv[1]);
        return 1;
    }

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "vanishio-floor-libraries: cannot open the X display\n");
        return 1;
    }
    Picture picture = DecodeJpeg(data);
    DrawCaption(picture);

    ShowPicture(d, picture.pixels.data(), picture.width, picture.height, "floor");
    return WaitForTheEnd(d, once, [](Window) {});
}
