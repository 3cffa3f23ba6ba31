/*
 * Acts on one X connection, where events of the watched windows queue until Read() moves them into
 * the log. Log() and SendFrameDrawn() both drain that queue first, which keeps sent messages in
 * their place among the events. Watch() has to come before whatever a test wants recorded, since
 * the server reports only what was selected beforehand. The frame-drawn message and the
 * first-frame check both rest on the window's extended counter, read afresh each time.
 */
#include "tests/support/StandInCompositor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xpresent.h>
#include <X11/extensions/sync.h>

#include <optional>

#include "tests/support/DisplayConnection.h"

namespace vanishio::testing {

struct StandInCompositor::Impl {
    DisplayConnection display;
    ::Window root = 0, owner = 0;
    Atom selection = 0, supported = 0, frameDrawn = 0, counter = 0;
    int presentOpcode = 0;
    std::vector<CompositorSaw> log;

    // The property names two sync counters and the second is the extended one, so a window that
    // lists only one gives nothing. Xlib hands out format 32 items as unsigned longs, whatever the
    // size of a long, hence the cast. The value is joined from two halves: high 1 and low 4 make
    // 4294967300.
    std::optional<std::uint64_t> ExtendedCounter(::Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display.get(), window, counter, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) != Success)
            return std::nullopt;
        std::optional<XSyncCounter> extended;
        if (data && format == 32 && count == 2) extended = reinterpret_cast<unsigned long*>(data)[1];
        if (data) XFree(data);
        XSyncValue value;
        if (!extended || !XSyncQueryCounter(display.get(), *extended, &value)) return std::nullopt;
        return static_cast<std::uint64_t>(XSyncValueHigh32(value)) << 32 | XSyncValueLow32(value);
    }
};

std::unique_ptr<StandInCompositor> StandInCompositor::Start(const std::string& name, bool listsFrameDrawn) {
    auto impl = std::make_unique<Impl>();
    impl->display.reset(XOpenDisplay(name.c_str()));
    if (!impl->display) return nullptr;
    Display* d = impl->display.get();
    int events = 0, errors = 0, major = 0, minor = 0;
    // The Sync extension has to be initialised before counters are queried; the opcode kept from
    // Present is what Read() recognises its events by.
    if (!XSyncQueryExtension(d, &events, &errors) || !XSyncInitialize(d, &major, &minor) ||
        !XPresentQueryExtension(d, &impl->presentOpcode, &events, &errors))
        return nullptr;
    impl->root = DefaultRootWindow(d);
    impl->selection = XInternAtom(d, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(d))).c_str(), False);
    impl->supported = XInternAtom(d, "_NET_SUPPORTED", False);
    impl->frameDrawn = XInternAtom(d, "_NET_WM_FRAME_DRAWN", False);
    impl->counter = XInternAtom(d, "_NET_WM_SYNC_REQUEST_COUNTER", False);
    impl->owner = XCreateSimpleWindow(d, impl->root, -1, -1, 1, 1, 0, 0, 0);
    // Taking the selection would silently displace a running compositor, so an owned one ends the
    // start here.
    if (XGetSelectionOwner(d, impl->selection) != 0) return nullptr;
    XSetSelectionOwner(d, impl->selection, impl->owner, CurrentTime);
    if (listsFrameDrawn)
        XChangeProperty(d, impl->root, impl->supported, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&impl->frameDrawn), 1);
    // The round trip makes the server handle these requests before Start() returns, so a client
    // started next finds the selection owned.
    XSync(d, False);
    return std::unique_ptr<StandInCompositor>(new StandInCompositor(std::move(impl)));
}

StandInCompositor::StandInCompositor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The selection goes with the connection; _NET_SUPPORTED stays unless taken.
StandInCompositor::~StandInCompositor() { XDeleteProperty(impl_->display.get(), impl_->root, impl_->supported); }

void StandInCompositor::Watch(unsigned long window) {
    XSelectInput(impl_->display.get(), window, StructureNotifyMask);
    XPresentSelectInput(impl_->display.get(), window, PresentCompleteNotifyMask);
    XSync(impl_->display.get(), False);
}

void StandInCompositor::Read() {
    Display* d = impl_->display.get();
    // After this round trip the events the server had already sent are in the queue, so the loop
    // misses none of them.
    XSync(d, False);
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == MapNotify) impl_->log.push_back({CompositorSaw::Mapped, event.xmap.window});
        if (event.type == DestroyNotify) impl_->log.push_back({CompositorSaw::Destroyed, event.xdestroywindow.window});
        // Present events arrive as generic events whose body must be fetched before its type and
        // window can be read, and freed afterwards.
        if (event.type == GenericEvent && event.xcookie.extension == impl_->presentOpcode &&
            XGetEventData(d, &event.xcookie)) {
            if (event.xcookie.evtype == PresentCompleteNotify)
                impl_->log.push_back(
                    {CompositorSaw::Presented, static_cast<XPresentCompleteNotifyEvent*>(event.xcookie.data)->window});
            XFreeEventData(d, &event.xcookie);
        }
    }
}

bool StandInCompositor::SendFrameDrawn(unsigned long window) {
    const auto value = impl_->ExtendedCounter(window);
    if (!value) return false;
    Read();  // what happened before it comes before it
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = impl_->frameDrawn;
    message.xclient.format = 32;
    // The counter travels as two 32-bit halves, low one first: 4294967300 is sent as 4 and 1.
    message.xclient.data.l[0] = static_cast<long>(*value & 0xFFFFFFFFu);
    message.xclient.data.l[1] = static_cast<long>(*value >> 32);
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    XSendEvent(impl_->display.get(), window, False, NoEventMask, &message);
    impl_->log.push_back({CompositorSaw::FrameDrawnSent, window});
    XSync(impl_->display.get(), False);
    return true;
}

bool StandInCompositor::FirstFrameDone(unsigned long window) {
    const auto value = impl_->ExtendedCounter(window);
    // The counter is odd while a frame is being drawn and even when it is finished; 0 means none
    // was begun. So 0 and 1 give false, 2 gives true.
    return value && *value > 0 && *value % 2 == 0;
}

std::vector<CompositorSaw> StandInCompositor::Log() {
    Read();
    return impl_->log;
}

}  // namespace vanishio::testing
