#include "runtime/PicturesAhead.h"

#include <sched.h>

#include <algorithm>

#include <system_error>

namespace vanishio {

namespace {

// A new thread starts on the CPU of the thread that made it and is moved
// only when the scheduler next balances, later than this decode lasts; the
// decode would then take turns with the caller (at the start, the display's
// opening) instead of running beside it. So it leaves that CPU to the
// caller, where there are two others at least to go to. With two CPUs in
// all it is left free: kept to the one the caller is not on, it could not
// take the caller's while the caller waits for the X server, and would
// crowd the server on the other.
void KeepOff(int callersCpu) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (callersCpu < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    if (CPU_COUNT(&allowed) < 3) return;
    CPU_CLR(callersCpu, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

}  // namespace

PicturesDecodedAhead::PicturesDecodedAhead(const ScreenDef& screen, Decoder decode) {
    for (const ControlDef& c : screen.controls)
        if (c.kind == ControlKind::Image && c.Picture) uses_.push_back(c.Picture);
    if (uses_.empty()) return;
    auto decodeAll = [callersCpu = sched_getcpu(), uses = uses_, decode = std::move(decode)] {
        KeepOff(callersCpu);
        std::vector<Decoded> decoded;
        decoded.reserve(uses.size());
        for (const PictureAsset* asset : uses) decoded.push_back({asset, decode(*asset)});
        return decoded;
    };
    try {
        pending_ = std::async(std::launch::async, std::move(decodeAll));
    } catch (const std::system_error&) {
        // No thread: Load decodes them all.
    }
}

std::optional<Expected<DecodedPicture>> PicturesDecodedAhead::Take(const PictureAsset& asset) {
    if (std::ranges::find(uses_, &asset) == uses_.end()) return std::nullopt;
    if (pending_.valid()) decoded_ = pending_.get();
    for (Decoded& d : decoded_)
        if (d.asset == &asset && d.picture) {
            std::optional<Expected<DecodedPicture>> picture = std::move(d.picture);
            d.picture.reset();
            return picture;
        }
    return std::nullopt;
}

}  // namespace vanishio
