#include "platform/picture/Jpeg.h"
namespace vanishio {
Expected<Bitmap> DecodeJpeg(std::span<const std::uint8_t>) { return Error{"not yet"}; }
}
