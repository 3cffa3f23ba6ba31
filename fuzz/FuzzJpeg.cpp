// libFuzzer entry for the JPEG decoder: any bytes give a whole picture or an
// error, never a crash, a hang or a read outside the input.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/picture/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = vanishio::DecodeJpeg(std::span(data, size));
    if (picture) {
        const vanishio::Bitmap& b = *picture;
        if (b.width <= 0 || b.height <= 0 || b.pixels.size() != std::size_t(b.width) * std::size_t(b.height))
            std::abort();
        for (std::uint32_t p : b.pixels)
            if (p >> 24 != 0xFF) std::abort();  // a JPEG is opaque everywhere
    } else if (picture.error().message.empty()) {
        std::abort();
    }
    return 0;
}
