// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours longjmps back to DecodeInto, whose frame holds nothing with a
// destructor; the output bitmap lives in the caller, and libjpeg's own memory
// is released by jpeg_destroy_decompress. Warnings (a truncated file among
// them, which libjpeg would otherwise pad with grey) are fatal too, so a
// picture is either whole or an error.

#include "platform/picture/Jpeg.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace vanishio {
namespace {

// Far more than any picture of the program; keeps a lying header from
// asking for gigabytes.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
    if (level < 0) Fail(info);  // a warning: the data is damaged
}

// Returns false with `message` set on failure; `out` is then left to the caller to discard.
bool DecodeInto(std::span<const std::uint8_t> data, Bitmap& out, char* message, std::size_t messageSize) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Fail;
    errors.base.emit_message = OnMessage;
    if (setjmp(errors.jump)) {
        std::snprintf(message, messageSize, "%s", errors.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (static_cast<long long>(info.image_width) * info.image_height > kMaxPixels) {
        std::snprintf(message, messageSize, "the picture claims %ux%u pixels, more than a picture may have",
                      info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // 0xAARRGGBB in memory on a little-endian machine is B, G, R, A; libjpeg
    // fills A with 0xFF.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    out = Bitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out.pixels[std::size_t{info.output_scanline} * out.width]);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

Expected<Bitmap> DecodeJpeg(std::span<const std::uint8_t> data) {
    static_assert(std::endian::native == std::endian::little, "JCS_EXT_BGRA matches 0xAARRGGBB only on little-endian");
    if (data.empty()) return Error{"JPEG: no data"};
    Bitmap out;
    char message[JMSG_LENGTH_MAX + 64];
    if (!DecodeInto(data, out, message, sizeof message)) return Error{std::string("JPEG: ") + message};
    return out;
}

}  // namespace vanishio
