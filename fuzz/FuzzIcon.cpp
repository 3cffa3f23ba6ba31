// libFuzzer entry for the icon decoder: any bytes give every image whole or
// an error, never a crash or a read outside the input; every pixel that
// comes out is properly premultiplied.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/picture/Icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto icon = vanishio::DecodeIcon(std::span(data, size));
    if (!icon) {
        if (icon.error().message.empty()) std::abort();
        return 0;
    }
    if (icon->empty()) std::abort();
    for (const vanishio::IconImage& image : *icon) {
        const vanishio::Bitmap& b = image.bitmap;
        if (b.width < 1 || b.width > 256 || b.height < 1 || b.height > 256 ||
            b.pixels.size() != std::size_t(b.width) * std::size_t(b.height))
            std::abort();
        for (std::uint32_t p : b.pixels) {
            const std::uint32_t a = p >> 24;
            if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a) std::abort();
        }
    }
    if (vanishio::NearestIconImage(*icon, 32) >= icon->size()) std::abort();
    return 0;
}
