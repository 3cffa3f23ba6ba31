#pragma once
// Where each window goes, and what the window manager puts around it: the
// one owner of frames. Each window is created centred, frame included, on
// the primary monitor (Monitors.h), for the frame it will most likely get
// (some window managers, Xwayland's, place a window where it was created and
// ignore a move before it is mapped), and moved again only if the frame it
// really gets differs: the one announced in _NET_FRAME_EXTENTS, or, where
// none is, the one the window manager's outermost frame window shows once
// it is on the display. A frame that cannot be (a side negative, or larger
// than the monitor) is taken as none.
// Kinds of frame are asked for ahead with an unmapped probe window each, and
// a later window of a kind is placed for the frame the last one got
// (FrameCache.h). No screen change waits for any of this.

#include <map>
#include <optional>
#include <span>

#include "platform/Desktop.h"
#include "platform/FrameExtents.h"
#include "platform/Geometry.h"
#include "platform/x11/ErrorTrapState.h"
#include "platform/x11/FrameCache.h"
#include "platform/x11/Monitors.h"

struct _XDisplay;

namespace vanishio::x11 {

struct PlacementAtoms {
    unsigned long motifHints = 0, windowType = 0, windowTypeNormal = 0, requestFrameExtents = 0, frameExtents = 0;
};

class Placement {
public:
    Placement() = default;
    // `monitors`: RandR as asked at the start (StartupQueries.h); else asked
    // with the first window.
    Placement(_XDisplay* display, unsigned long root, int screen, ErrorTrapState& trap, PlacementAtoms atoms,
              std::optional<MonitorLookup> monitors = std::nullopt);

    // Where a new window is created (framed: whether a window manager will
    // put a frame around it, false for a frameless one): its outer corner,
    // and the frame and monitor that corner is for.
    struct Spot {
        Point at;
        FrameExtents frame;
        Rect monitor;
    };
    Spot Place(const WindowSpec& request, bool framed);
    // The client window created there, from now on followed.
    void Follow(unsigned long client, const WindowSpec& request, const Spot& spot);
    void Forget(unsigned long client);

    // The frame last seen around a window of this kind, if any.
    std::optional<FrameExtents> Known(Frame kind) const { return cache_.Known(kind); }
    // Sends a probe for each kind of frame not known nor asked about yet,
    // given up a while after `now`.
    void Probe(std::span<const Frame> kinds, TimePoint now);
    // A probe's frame announced: learnt, and the probe destroyed. False when
    // `window` is no probe.
    bool ProbeAnswered(unsigned long window);
    std::optional<TimePoint> NextGiveUp() const { return cache_.NextGiveUp(); }
    void GiveUpProbes(TimePoint now);
    void DestroyProbes();

    // What the window manager does with a followed client: announces its
    // frame, puts it into a frame window of its own.
    void FrameAnnounced(unsigned long client);
    void Reparented(unsigned long client, unsigned long parent);
    // A frame window mapped or moved: the client it holds, if it is one.
    std::optional<unsigned long> FrameWindowChanged(unsigned long window);

private:
    struct Placed {
        int width = 0, height = 0;
        bool centred = true;
        Frame kind = Frame::TitleBar;
        FrameExtents centredFor;           // the frame it was last centred for
        Rect monitor;                      // the monitor it is centred on
        Point askedOrigin;                 // the outer corner last asked for
        bool frameAnnounced = false;       // _NET_FRAME_EXTENTS seen: it outranks the frame's geometry
        unsigned long frameWindow = 0;     // the window manager's window it was put into
        unsigned long outermostFrame = 0;  // that window's ancestor on the root (or itself)
    };
    // The frame announced on `window`, if it is one that could be around a
    // window on `monitor`.
    std::optional<FrameExtents> ReadFrameExtents(unsigned long window, Rect monitor) const;
    // The frame announced on a followed client taken, if there is one.
    [[nodiscard]] bool TakeAnnouncedFrame(unsigned long client, Placed& placed);
    // The window manager's outermost window around a client changed.
    void FrameWindowSeen(unsigned long client, Placed& placed);
    // `outer`: that window's geometry on the root.
    std::optional<FrameExtents> FrameFromGeometry(unsigned long client, const Placed& placed, Rect outer) const;
    void FrameSeen(unsigned long client, Placed& placed, FrameExtents frame);

    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    ErrorTrapState* trap_ = nullptr;
    PlacementAtoms atoms_;
    FrameCache cache_;
    MonitorLookup monitors_;
    std::map<unsigned long, Placed> placed_;
};

}  // namespace vanishio::x11
