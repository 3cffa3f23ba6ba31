#include "platform/x11/Placement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Properties.h"
#include "platform/x11/WindowHints.h"

namespace vanishio::x11 {

namespace {

// How long a probe for a kind of frame waits for the window manager's answer
// before it is given up and destroyed.
constexpr Milliseconds kProbeWait{2000};

// Whether a frame of these sides could be around a window on `monitor`:
// none negative, and neither pair wider or taller than the monitor. Any
// client may write a window's _NET_FRAME_EXTENTS, and a window manager may
// get its own sums wrong; a frame that fails this is taken as not known.
bool FitsOn(Rect monitor, std::int64_t left, std::int64_t right, std::int64_t top, std::int64_t bottom) {
    return left >= 0 && right >= 0 && top >= 0 && bottom >= 0 && left + right <= monitor.width &&
           top + bottom <= monitor.height;
}

}  // namespace

Placement::Placement(Display* display, unsigned long root, int screen, ErrorTrapState& trap, PlacementAtoms atoms,
                     std::optional<MonitorLookup> monitors)
    : display_(display), root_(root), trap_(&trap), atoms_(atoms),
      monitors_(monitors ? std::move(*monitors) : MonitorLookup(display, root, screen)) {}

// Nothing is guessed for a kind of frame not seen yet: such a window is
// placed as if unframed and re-centred when its frame shows.
Placement::Spot Placement::Place(const WindowSpec& request, bool framed) {
    Spot spot;
    spot.frame = framed ? cache_.Best(request.frame) : FrameExtents{};
    spot.monitor = monitors_.Primary();
    if (request.centred) spot.at = CentredOrigin(spot.monitor, request.width, request.height, spot.frame);
    return spot;
}

void Placement::Follow(unsigned long client, const WindowSpec& request, const Spot& spot) {
    placed_[client] = Placed{.width = request.width,
                             .height = request.height,
                             .centred = request.centred,
                             .kind = request.frame,
                             .centredFor = spot.frame,
                             .monitor = spot.monitor,
                             .askedOrigin = spot.at};
}

void Placement::Forget(unsigned long client) { placed_.erase(client); }

void Placement::Probe(std::span<const Frame> kinds, TimePoint now) {
    for (const Frame kind : kinds) {
        if (!cache_.WorthProbing(kind)) continue;
        WindowSpec request;
        request.frame = kind;
        XSetWindowAttributes attrs{};
        attrs.event_mask = PropertyChangeMask;
        const ::Window probe = XCreateWindow(display_, root_, -1, -1, 1, 1, 0, CopyFromParent, InputOutput,
                                             CopyFromParent, CWEventMask, &attrs);
        SetMotifHints(display_, probe, atoms_.motifHints, MotifHintsFor(request));
        SetCardinals(display_, probe, atoms_.windowType, XA_ATOM, {atoms_.windowTypeNormal});
        SendToRoot(display_, root_, probe, atoms_.requestFrameExtents, {});
        cache_.AddProbe(probe, kind, now + kProbeWait);
    }
    XFlush(display_);
}

bool Placement::ProbeAnswered(unsigned long window) {
    const auto kind = cache_.TakeProbe(window);
    if (!kind) return false;
    if (!cache_.Known(*kind))
        if (auto frame = ReadFrameExtents(window, monitors_.Primary())) cache_.Learn(*kind, *frame);
    XDestroyWindow(display_, window);
    return true;
}

void Placement::GiveUpProbes(TimePoint now) {
    for (const unsigned long probe : cache_.TakeExpiredProbes(now)) XDestroyWindow(display_, probe);
}

void Placement::DestroyProbes() {
    for (const unsigned long probe : cache_.TakeAllProbes()) XDestroyWindow(display_, probe);
}

// Four CARDINALs, exactly: one item more is asked for to tell a longer
// property from a frame.
std::optional<FrameExtents> Placement::ReadFrameExtents(unsigned long window, Rect monitor) const {
    const auto v = ReadCardinals(display_, window, atoms_.frameExtents, XA_CARDINAL, 5);
    if (v.size() != 4) return std::nullopt;
    // Xlib hands each 32-bit item over in a long, sign-extended: its low 32
    // bits are the CARDINAL.
    const auto side = [&](std::size_t i) { return std::int64_t{static_cast<std::uint32_t>(v[i])}; };
    if (!FitsOn(monitor, side(0), side(1), side(2), side(3))) return std::nullopt;
    return FrameExtents{static_cast<int>(side(0)), static_cast<int>(side(1)), static_cast<int>(side(2)),
                        static_cast<int>(side(3))};
}

void Placement::FrameAnnounced(unsigned long client) {
    if (auto it = placed_.find(client); it != placed_.end()) (void)TakeAnnouncedFrame(client, it->second);
}

bool Placement::TakeAnnouncedFrame(unsigned long client, Placed& placed) {
    const auto frame = ReadFrameExtents(client, placed.monitor);
    if (!frame) return false;
    placed.frameAnnounced = true;
    FrameSeen(client, placed, *frame);
    return true;
}

// A window manager may map its frame after the client, so the client's own
// MapNotify does not say it is on the display; the frame windows' do, and
// until the frame is announced the outermost one's geometry tells what it is,
// once it is mapped, and as it is moved.
void Placement::Reparented(unsigned long client, unsigned long parent) {
    auto it = placed_.find(client);
    if (it == placed_.end()) return;
    Placed& placed = it->second;
    placed.frameWindow = placed.outermostFrame = 0;
    if (parent == root_) return;
    TrapScope scope(*trap_, display_);
    placed.frameWindow = parent;
    for (unsigned long at = parent;;) {
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, at, &root, &up, &children, &count)) break;
        if (children) XFree(children);
        if (up == root || up == 0) {
            placed.outermostFrame = at;
            break;
        }
        at = up;
    }
    XSelectInput(display_, placed.frameWindow, StructureNotifyMask);
    if (placed.outermostFrame && placed.outermostFrame != placed.frameWindow)
        XSelectInput(display_, placed.outermostFrame, StructureNotifyMask);
    // The window manager may have mapped and moved its frame before it was
    // listened to (weston's maps it at the corner, then moves it): as it
    // stands now it is seen, and only what changes after comes as events.
    if (placed.outermostFrame && !placed.frameAnnounced) FrameWindowSeen(client, placed);
    // A frame the window manager destroyed meanwhile is no fault: its
    // DestroyNotify, or the next reparenting, follows.
    [[maybe_unused]] const Expected<void> followed = scope.Sync();
}

std::optional<unsigned long> Placement::FrameWindowChanged(unsigned long window) {
    for (auto& [client, placed] : placed_) {
        if (placed.frameWindow != window && placed.outermostFrame != window) continue;
        if (!placed.frameAnnounced && window == placed.outermostFrame) FrameWindowSeen(client, placed);
        return client;
    }
    return std::nullopt;
}

// A window manager may build its frame in steps before it maps it: fluxbox
// sizes its frame for a title bar and a handle, then reads the Motif hints,
// takes off what they forbid and announces the frame, and only then maps it.
// A frame window not on the display is not yet the frame; once it is, a
// frame announced by then outranks its geometry, though its PropertyNotify
// may still be queued behind this event.
void Placement::FrameWindowSeen(unsigned long client, Placed& placed) {
    XWindowAttributes outer{};
    if (!XGetWindowAttributes(display_, placed.outermostFrame, &outer) || outer.map_state != IsViewable) return;
    if (TakeAnnouncedFrame(client, placed)) return;
    // A window's size leaves out its own border, which twm draws around its
    // frame window: the frame reaches to the border's outer edge.
    const int border = 2 * outer.border_width;
    if (auto frame = FrameFromGeometry(client, placed, {outer.x, outer.y, outer.width + border, outer.height + border}))
        FrameSeen(client, placed, *frame);
}

// The frame as its geometry shows it, for a window manager that does not
// announce it: the frame that, centred, puts the window manager's outermost
// window where it belongs. A window manager may take the corner asked for as
// that of its visible frame inside a larger window (one with a shadow
// around it); the offset between the two counts twice, once on each side.
std::optional<FrameExtents> Placement::FrameFromGeometry(unsigned long client, const Placed& placed, Rect outer) const {
    ::Window child = 0;
    int cx = 0, cy = 0;
    if (!XTranslateCoordinates(display_, client, root_, 0, 0, &cx, &cy, &child)) return std::nullopt;
    const Point asked = placed.askedOrigin;
    const int offsetX = outer.x - asked.x, offsetY = outer.y - asked.y;
    const FrameExtents frame{cx - asked.x, outer.width + 2 * offsetX - placed.width - (cx - asked.x), cy - asked.y,
                             outer.height + 2 * offsetY - placed.height - (cy - asked.y)};
    if (!FitsOn(placed.monitor, frame.left, frame.right, frame.top, frame.bottom)) return std::nullopt;
    return frame;
}

void Placement::FrameSeen(unsigned long client, Placed& placed, FrameExtents frame) {
    cache_.Learn(placed.kind, frame);
    if (!placed.centred || frame == placed.centredFor) return;
    placed.centredFor = frame;
    placed.askedOrigin = CentredOrigin(placed.monitor, placed.width, placed.height, frame);
    XMoveWindow(display_, client, placed.askedOrigin.x, placed.askedOrigin.y);
    XFlush(display_);
}

}  // namespace vanishio::x11
