#pragma once
// What the window manager puts around each kind of window, as far as it is
// known, and the probe windows sent to find out ahead. Windows alike get
// alike frames (the buttons in a title bar do not change its size), so the
// frame last seen around a window of a kind is the best guess for the next.
// No window waits for an answer: a window manager may never give one (some
// list _NET_REQUEST_FRAME_EXTENTS as supported and still ignore it for an
// unmapped window), so a probe is given up after a while.
//
// Bookkeeping only; Placement.h does the asking and the destroying.

#include <map>
#include <optional>
#include <vector>

#include "platform/Desktop.h"
#include "platform/FrameExtents.h"

namespace vanishio::x11 {

class FrameCache {
public:
    // The frame last seen around a window of this kind; none while unknown.
    std::optional<FrameExtents> Known(Frame kind) const;
    // Nothing is put around a frameless window, and nothing is guessed for
    // a kind not seen yet: it is placed as if unframed and re-centred when
    // its frame shows.
    FrameExtents Best(Frame kind) const { return Known(kind).value_or(FrameExtents{}); }
    void Learn(Frame kind, FrameExtents frame) { known_[kind] = frame; }

    // Whether a probe is worth sending for this kind: framed, not known yet,
    // and not asked already.
    bool WorthProbing(Frame kind) const;
    void AddProbe(unsigned long window, Frame kind, TimePoint giveUpAt);
    // The kind a probe asked about, if `window` is one; it is forgotten.
    [[nodiscard]] std::optional<Frame> TakeProbe(unsigned long window);
    // The probes unanswered at `now`, forgotten.
    // A probe taken is the caller's to destroy.
    [[nodiscard]] std::vector<unsigned long> TakeExpiredProbes(TimePoint now);
    [[nodiscard]] std::vector<unsigned long> TakeAllProbes();
    std::optional<TimePoint> NextGiveUp() const;

private:
    struct Probe {
        Frame kind;
        TimePoint giveUpAt;
    };
    std::map<Frame, FrameExtents> known_;
    std::map<unsigned long, Probe> probes_;
};

}  // namespace vanishio::x11
