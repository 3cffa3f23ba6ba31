#include "platform/picture/Icon.h"
namespace vanishio {
Expected<std::vector<IconImage>> DecodeIcon(std::span<const std::uint8_t>) { return Error{"not yet"}; }
std::size_t NearestIconImage(const std::vector<IconImage>&, int) { return 0; }
}
