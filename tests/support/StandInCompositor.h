#pragma once
// A compositing manager as far as a client can tell: it owns the screen's
// _NET_WM_CM_S selection and, if asked to, lists _NET_WM_FRAME_DRAWN in the
// root's _NET_SUPPORTED; it sends a window its frame-drawn message only when
// told. On a connection of its own it records, in the server's order, what
// becomes of the windows it watches (mapped, destroyed, a presentation
// completed) and the messages it sent.

#include <memory>
#include <string>
#include <vector>

namespace vanishio::testing {

struct CompositorSaw {
    enum Kind { Mapped, Destroyed, Presented, FrameDrawnSent } kind;
    unsigned long window;
};

class StandInCompositor {
public:
    // Nothing where the display cannot be opened or the selection is owned.
    static std::unique_ptr<StandInCompositor> Start(const std::string& display, bool listsFrameDrawn);
    ~StandInCompositor();

    void Watch(unsigned long window);
    // Sends `window` _NET_WM_FRAME_DRAWN for the frame its extended sync
    // counter stands at; false when it has none.
    bool SendFrameDrawn(unsigned long window);
    // Whether the window's first frame is done (its extended counter even).
    bool FirstFrameDone(unsigned long window);
    std::vector<CompositorSaw> Log();  // everything so far

    struct Impl;

private:
    explicit StandInCompositor(std::unique_ptr<Impl> impl);
    void Read();
    std::unique_ptr<Impl> impl_;
};

}  // namespace vanishio::testing
