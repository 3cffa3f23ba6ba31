#include "runtime/PicturesAhead.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <system_error>

namespace vanishio {

namespace {

// Niceness the decode takes beyond its maker's where there are fewer than
// three CPUs.
constexpr int kGivingWay = 10;

// A new thread starts on the CPU of the thread that made it and is moved
// only when the scheduler next balances, later than this decode lasts; the
// decode would then take turns with the caller (at the start, the display's
// opening) instead of running beside it. So it leaves that CPU to the
// caller, where there are two others at least to go to. With fewer it is
// left free (kept to the one the caller is not on, it could not take the
// caller's while the caller waits for the X server, and would crowd the
// server on the other), but gives way: there the caller's path to the
// first window, through the X server, is the longer one, and the decode is
// done well before the window is made even when it runs only when they wait.
// Ten steps, not all nineteen, so that on a machine busy with other work it
// still gets a share.
void MakeWay(int callersCpu) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (callersCpu < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    if (CPU_COUNT(&allowed) < 3) {
        const auto self = static_cast<id_t>(::gettid());
        setpriority(PRIO_PROCESS, self, getpriority(PRIO_PROCESS, self) + kGivingWay);
        return;
    }
    CPU_CLR(callersCpu, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

}  // namespace

PicturesDecodedAhead::PicturesDecodedAhead(const ScreenDef& screen, Decoder decode) {
    for (const ControlDef& c : screen.controls)
        if (c.kind == ControlKind::Image && c.Picture) uses_.push_back(c.Picture);
    if (uses_.empty()) return;
    auto decodeAll = [callersCpu = sched_getcpu(), uses = uses_, decode = std::move(decode)] {
        MakeWay(callersCpu);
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
