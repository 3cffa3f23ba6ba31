/*
 * Keeps two maps: the frames learnt, by kind of window, and the probes still out, by window. A
 * probe leaves its map when it is answered, when it expires or when all are taken; what it taught
 * enters the other map only through Learn.
 */
#include "platform/x11/FrameCache.h"

#include <algorithm>

namespace vanishio::x11 {

std::optional<FrameExtents> FrameCache::Known(Frame kind) const {
    if (auto it = known_.find(kind); it != known_.end()) return it->second;
    return std::nullopt;
}

bool FrameCache::WorthProbing(Frame kind) const {
    // Once a probe for a kind is given up, that kind is worth probing again, unless its frame has
    // been learnt meanwhile.
    return kind != Frame::Undecorated && !known_.contains(kind) &&
           std::ranges::none_of(probes_, [&](const auto& probe) { return probe.second.kind == kind; });
}

void FrameCache::AddProbe(unsigned long window, Frame kind, TimePoint giveUpAt) { probes_[window] = {kind, giveUpAt}; }

std::optional<Frame> FrameCache::TakeProbe(unsigned long window) {
    auto it = probes_.find(window);
    if (it == probes_.end()) return std::nullopt;
    const Frame kind = it->second.kind;
    probes_.erase(it);
    return kind;
}

std::vector<unsigned long> FrameCache::TakeExpiredProbes(TimePoint now) {
    std::vector<unsigned long> expired;
    for (auto it = probes_.begin(); it != probes_.end();) {
        if (it->second.giveUpAt <= now) {
            expired.push_back(it->first);
            // erase returns the next element, so only the other branch advances. A deadline equal
            // to now has already expired.
            it = probes_.erase(it);
        } else {
            ++it;
        }
    }
    return expired;
}

std::vector<unsigned long> FrameCache::TakeAllProbes() {
    std::vector<unsigned long> all;
    for (const auto& [window, probe] : probes_) all.push_back(window);
    probes_.clear();
    return all;
}

std::optional<TimePoint> FrameCache::NextGiveUp() const {
    std::optional<TimePoint> next;
    // The map is ordered by window, not by deadline, so every probe is looked at; with none out,
    // the result is empty.
    for (const auto& [window, probe] : probes_)
        if (!next || probe.giveUpAt < *next) next = probe.giveUpAt;
    return next;
}

}  // namespace vanishio::x11
