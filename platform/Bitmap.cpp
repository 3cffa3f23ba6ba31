#include "platform/Bitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vanishio {

namespace {

// Below this a bitmap's pages are few, and the call would cost more than it saves.
constexpr std::size_t kFaultedInAtOnce = 64 * 1024;

// A page of fresh memory first written takes a fault of its own, dear on a
// virtual machine; the kernel makes a whole range of them writable at once
// for about half as much a page. Where it cannot (a kernel before 5.14), the
// pages come one by one as before.
void FaultInAtOnce(void* begin, std::size_t bytes) {
    if (bytes < kFaultedInAtOnce) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

Bitmap::Bitmap(int w, int h, std::uint32_t fill) : width(w), height(h) {
    const std::size_t count = static_cast<std::size_t>(w) * h;
    pixels.reserve(count);
    FaultInAtOnce(pixels.data(), count * sizeof(std::uint32_t));
    pixels.assign(count, fill);
}

}  // namespace vanishio
