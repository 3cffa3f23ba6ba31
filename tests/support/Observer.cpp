/*
 * Watches and drives an X display from outside the program under test, over a connection of its
 * own. It reads properties, geometry and pixels, injects input through XTest, and sends clients
 * the messages a window manager would. Methods that change something finish with XSync, so the
 * server has handled the request on return, though another client may still have to react. Answers
 * that come as events need their selection made first: WatchKeys before KeyPressesSeen, Ping
 * before PingAnswered, Watch before TakeChanges, WatchStartupMessages before StartupMessages.
 */
#include "tests/support/Observer.h"

#include "platform/x11/Monitors.h"
#include "tests/support/DisplayConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <algorithm>
#include <bit>
#include <map>
#include <ostream>
#include <string_view>
#include <utility>

namespace vanishio {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

}  // namespace vanishio

namespace vanishio::testing {

struct Observer::Impl {
    DisplayConnection display;
    // Running totals: WatchKeys sets a window's count to 0 and KeyPressesSeen adds to it.
    std::map<::Window, int> keyPresses;
    std::map<::Window, std::string> startupPieces;  // by sender, until its NUL
    // Finished texts, kept for the life of the observer; StartupMessages returns them all each
    // time.
    std::vector<std::string> startupMessages;
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    Atom atom(const char* name) const { return XInternAtom(display.get(), name, False); }
    ::Window root() const { return DefaultRootWindow(display.get()); }
    int screen() const { return DefaultScreen(display.get()); }
    Visual* visual() const { return DefaultVisual(display.get(), screen()); }
};

namespace {

// The windows looked at belong to other clients and may vanish between two requests. Xlib's
// default handler would end the process on the resulting error; with this one the failed call just
// returns its failure value. The handler holds for the whole process, not for one connection.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Owns the buffer Xlib allocates for a property, so that the early returns of the readers below
// free it too.
struct Property {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned char* data = nullptr;
    ~Property() {
        if (data) XFree(data);
    }
};

// The length is in 32-bit units, so up to 16 MiB are read. A property that is not there also gives
// Success, but no data, hence the second test. One that exists but is empty counts as read, with
// items 0.
bool Read(Display* d, ::Window w, Atom property, Property& out) {
    unsigned long after = 0;
    return XGetWindowProperty(d, w, property, 0, 1 << 22, False, AnyPropertyType, &out.type, &out.format, &out.items,
                              &after, &out.data) == Success &&
           out.data;
}

// A colour to and from a pixel of the default visual, whatever its depth:
// each channel scaled between 8 bits and its mask's width.
std::uint32_t RgbOf(const Visual* visual, unsigned long pixel) {
    // For a 5-bit channel most is 31, and a value of 16 gives (16 * 255 + 15) / 31 = 132. Adding
    // half the divisor rounds to the nearest; an 8-bit channel comes out unchanged.
    auto channel = [pixel](unsigned long mask) {
        const int shift = std::countr_zero(mask);
        const unsigned long most = mask >> shift;
        return static_cast<std::uint32_t>((((pixel & mask) >> shift) * 255 + most / 2) / most);
    };
    return channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 | channel(visual->blue_mask);
}

unsigned long PixelOf(const Visual* visual, std::uint32_t rgb) {
    // The reverse: 132 on a 5-bit channel gives (132 * 31 + 127) / 255 = 16, which is then shifted
    // to its place in the mask.
    auto channel = [](std::uint32_t value, unsigned long mask) {
        const int shift = std::countr_zero(mask);
        const unsigned long most = mask >> shift;
        return (value * most + 127) / 255 << shift;
    };
    return channel((rgb >> 16) & 0xFF, visual->red_mask) | channel((rgb >> 8) & 0xFF, visual->green_mask) |
           channel(rgb & 0xFF, visual->blue_mask);
}

}  // namespace

// Null if there is no such display, so a caller can tell that apart from a later failure. A null
// name means the one in DISPLAY.
std::unique_ptr<Observer> Observer::Open(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return nullptr;
    XSetErrorHandler(IgnoreErrors);
    auto impl = std::make_unique<Impl>();
    impl->display.reset(display);
    return std::unique_ptr<Observer>(new Observer(std::move(impl)));
}

Observer::Observer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Observer::~Observer() = default;

unsigned long Observer::Root() const { return impl_->root(); }
int Observer::ScreenWidth() const { return DisplayWidth(impl_->display.get(), impl_->screen()); }
int Observer::ScreenHeight() const { return DisplayHeight(impl_->display.get(), impl_->screen()); }
Rect Observer::PrimaryMonitor() const {
    return x11::MonitorLookup(impl_->display.get(), impl_->root(), impl_->screen()).Primary();
}
int Observer::ScreenDepth() const { return DefaultDepth(impl_->display.get(), impl_->screen()); }

// The bytes as they stand, whatever the property's type, with any NULs inside kept because the
// length is passed. Empty if the property is missing or not in 8-bit items.
std::string Observer::Text(unsigned long window, const char* property) {
    Property p;
    if (!Read(impl_->display.get(), window, impl_->atom(property), p) || p.format != 8) return {};
    return {reinterpret_cast<const char*>(p.data), p.items};
}

// The type is not checked, so lists of windows can be read with it as well as cardinals. A missing
// property and an empty one both give an empty vector.
std::vector<unsigned long> Observer::Cardinals(unsigned long window, const char* property) {
    Property p;
    if (!Read(impl_->display.get(), window, impl_->atom(property), p) || p.format != 32) return {};
    // Xlib hands 32-bit items over as longs, sign-extended.
    const auto* values = reinterpret_cast<const unsigned long*>(p.data);
    std::vector<unsigned long> items(values, values + p.items);
    // Where long has 64 bits, an item 0xFFFFFFFF arrives as 0xFFFFFFFFFFFFFFFF; the mask brings it
    // back to what the server holds.
    for (unsigned long& item : items) item &= 0xFFFFFFFFul;
    return items;
}

std::optional<vanishio::FrameExtents> Observer::FrameExtents(unsigned long window) {
    const auto v = Cardinals(window, "_NET_FRAME_EXTENTS");
    if (v.size() != 4) return std::nullopt;
    return vanishio::FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                  static_cast<int>(v[3])};
}

std::optional<SizeHints> Observer::NormalHints(unsigned long window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(impl_->display.get(), window, &hints, &supplied)) return std::nullopt;
    // The sizes mean something only where flags has the matching bit, such as PMinSize or
    // PMaxSize.
    return SizeHints{hints.flags, hints.min_width, hints.min_height, hints.max_width, hints.max_height};
}

// The position in the attributes is relative to the parent, which may be a window manager's frame,
// so the window's own origin is translated to the root instead. An empty rectangle means the
// window is gone.
Rect Observer::ClientGeometry(unsigned long window) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(impl_->display.get(), window, &attrs)) return {};
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(impl_->display.get(), window, impl_->root(), 0, 0, &x, &y, &child);
    return {x, y, attrs.width, attrs.height};
}

// A window's origin lies inside its X border, so the corner is at -border: with a border of 2, a
// width of 100 becomes 104 and x moves 2 to the left. This is not the window manager's frame; for
// that, pass what TopLevelOf returns.
Rect Observer::OuterGeometry(unsigned long window) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(impl_->display.get(), window, &attrs)) return {};
    const int border = attrs.border_width;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(impl_->display.get(), window, impl_->root(), -border, -border, &x, &y, &child);
    return {x, y, attrs.width + 2 * border, attrs.height + 2 * border};
}

// IsViewable needs every ancestor mapped too, so a mapped client in an unmapped frame does not
// count.
bool Observer::Viewable(unsigned long window) {
    XWindowAttributes attrs{};
    return XGetWindowAttributes(impl_->display.get(), window, &attrs) && attrs.map_state == IsViewable;
}

// Climbs until the parent is the root: that gives the frame of a reparented client, or the client
// itself if it has none. Returns 0 if a window on the way has gone.
unsigned long Observer::TopLevelOf(unsigned long client) {
    ::Window window = client;
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(impl_->display.get(), window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

bool Observer::Exists(unsigned long window) {
    XWindowAttributes attrs{};
    return XGetWindowAttributes(impl_->display.get(), window, &attrs) != 0;
}

unsigned long Observer::ActiveWindow() {
    const auto v = Cardinals(impl_->root(), "_NET_ACTIVE_WINDOW");
    return v.empty() ? 0 : v[0];
}

// Besides a window this can be None (0) or PointerRoot (1), which are focus states and not windows
// to query.
unsigned long Observer::FocusedWindow() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(impl_->display.get(), &focus, &revert);
    return focus;
}

bool Observer::WindowManagerRunning() { return !Cardinals(impl_->root(), "_NET_SUPPORTING_WM_CHECK").empty(); }

// Uses a window of its own as a marker. A window manager that redirects configure requests gets
// the move as an event behind those already waiting for it, so the ConfigureNotify comes back only
// after it has worked through them. With no such manager the server makes the move itself.
bool Observer::WindowManagerCaughtUp(std::chrono::milliseconds timeout) {
    Display* d = impl_->display.get();
    XSetWindowAttributes attrs{};
    attrs.event_mask = StructureNotifyMask;
    // An input-only window would be passed over by some (weston's).
    const ::Window probe = XCreateWindow(d, impl_->root(), 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                                         CWEventMask, &attrs);
    XMoveWindow(d, probe, 1, 1);
    XSync(d, False);
    bool passedOn = false;
    XEvent event;
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Takes only the probe's own event; others stay in Xlib's queue for the methods that look for
    // them.
    while (!(passedOn = XCheckTypedWindowEvent(d, probe, ConfigureNotify, &event))) {
        // Worked out anew in each round, so unrelated events that wake the poll do not stretch the
        // timeout.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
        // Moves what has arrived from the socket into the queue without blocking; left unread, it
        // would make the next poll return at once.
        XEventsQueued(d, QueuedAfterReading);
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    if (!passedOn) return false;
    // A client that is gone but still listed shows that the window manager has not yet dealt with
    // its end.
    return std::ranges::all_of(Cardinals(impl_->root(), "_NET_CLIENT_LIST"),
                               [this](unsigned long client) { return Exists(client); });
}

std::vector<unsigned long> Observer::ClientsNamed(const std::string& title) {
    // Managed or not, a client is a window with WM_NAME somewhere below the root.
    std::vector<unsigned long> found;
    // Goes down the whole tree, since a managed client sits below its frame. Children come bottom
    // to top in stacking order, so of several windows with the title the lowest in the stack comes
    // first.
    std::function<void(::Window)> walk = [&](::Window w) {
        if (w != impl_->root() && Text(w, "WM_NAME") == title && Viewable(w)) found.push_back(w);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // The window may have been destroyed since its parent was queried; its branch is then left
        // out.
        if (!XQueryTree(impl_->display.get(), w, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) walk(children[i]);
        if (children) XFree(children);
    };
    walk(impl_->root());
    return found;
}

// Returns 0 if no viewable window has the title in time. With no pump, Eventually sleeps between
// looks, so this suits clients running in another process.
unsigned long Observer::WindowTitled(const std::string& title, std::chrono::milliseconds timeout) {
    unsigned long found = 0;
    Eventually(
        [&] {
            const auto windows = ClientsNamed(title);
            found = windows.empty() ? 0 : windows.front();
            return found != 0;
        },
        nullptr, timeout);
    return found;
}

// Looks only at the root's direct children, where a window is before any frame is put round it.
// The property just has to exist; its value is not looked at.
std::vector<unsigned long> Observer::UnmappedTopLevelsWith(const char* property) {
    std::vector<unsigned long> found;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(impl_->display.get(), impl_->root(), &root, &parent, &children, &count)) return found;
    const Atom atom = impl_->atom(property);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs{};
        // Declared inside the loop so that each window's data is freed before the next is read.
        Property p;
        if (XGetWindowAttributes(impl_->display.get(), children[i], &attrs) && attrs.map_state == IsUnmapped &&
            Read(impl_->display.get(), children[i], atom, p))
            found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

std::uint32_t Observer::PixelAt(int rootX, int rootY) {
    XImage* image = XGetImage(impl_->display.get(), impl_->root(), rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    // No colour can be mistaken for this: RgbOf fills only the low 24 bits. It comes back when the
    // point is off the screen, for example.
    if (!image) return 0xDEADBEEF;
    const std::uint32_t pixel = RgbOf(impl_->visual(), XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
}

void Observer::MovePointer(int rootX, int rootY) {
    // XTest input passes through the server like that of a real device, so grabs and focus apply.
    // The last argument is a delay in milliseconds; CurrentTime is 0, so there is none.
    XTestFakeMotionEvent(impl_->display.get(), impl_->screen(), rootX, rootY, CurrentTime);
    XSync(impl_->display.get(), False);
}

void Observer::Button(int button, bool press) {
    XTestFakeButtonEvent(impl_->display.get(), static_cast<unsigned>(button), press, CurrentTime);
    XSync(impl_->display.get(), False);
}

void Observer::ClickAt(int rootX, int rootY, int button) {
    MovePointer(rootX, rootY);
    Button(button, true);
    Button(button, false);
}

// Presses the one key that carries the keysym, without modifiers: "A" and "a" are the same key
// here. The window with the focus gets it.
void Observer::Key(const char* keysym, bool press) {
    const KeyCode code = XKeysymToKeycode(impl_->display.get(), XStringToKeysym(keysym));
    XTestFakeKeyEvent(impl_->display.get(), code, press, CurrentTime);
    XSync(impl_->display.get(), False);
}

void Observer::TapKey(const char* keysym) {
    Key(keysym, true);
    Key(keysym, false);
}

// Goes straight to the window whatever has the focus, with a timestamp the caller chooses, which
// XTest cannot do. The client sees it marked as sent, and gets it only if key events are selected
// on that very window, as it does not propagate.
void Observer::SendKey(unsigned long window, const char* keysym, bool press, unsigned long time) {
    Display* d = impl_->display.get();
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = press ? KeyPress : KeyRelease;
    key.display = d;
    key.window = window;
    key.root = impl_->root();
    key.time = time;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym));
    XSendEvent(d, window, False, press ? KeyPressMask : KeyReleaseMask, &event);
    XSync(d, False);
}

// Addressed to the root with the substructure masks, so it reaches the window manager, which then
// decides how to close the window. DeleteWindow asks the client directly.
void Observer::RequestClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = impl_->atom("_NET_CLOSE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // a pager
    XSendEvent(impl_->display.get(), impl_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(impl_->display.get(), False);
}

void Observer::WatchKeys(unsigned long window) {
    // Replaces whatever this connection had selected on the window, so WatchKeys and Watch cannot
    // both be in force on the same one. The program's own selection is not touched.
    XSelectInput(impl_->display.get(), window, KeyPressMask);
    impl_->keyPresses[window] = 0;
    XSync(impl_->display.get(), False);
}

// The total since WatchKeys, not since the last call. It does not wait, so poll it when a key
// press may still be on its way.
int Observer::KeyPressesSeen(unsigned long window) {
    XEvent event;
    while (XCheckTypedWindowEvent(impl_->display.get(), window, KeyPress, &event)) ++impl_->keyPresses[window];
    return impl_->keyPresses[window];
}

unsigned long Observer::Cover(int rootX, int rootY, int width, int height) {
    XSetWindowAttributes attrs{};
    // Keeps the window manager from framing, moving or refusing the cover, so it lies exactly
    // where asked.
    attrs.override_redirect = True;
    attrs.background_pixel = PixelOf(impl_->visual(), 0x00FF00);
    const ::Window w = XCreateWindow(impl_->display.get(), impl_->root(), rootX, rootY, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(impl_->display.get(), w);
    XSync(impl_->display.get(), False);
    return w;
}

void Observer::Uncover(unsigned long window) {
    XDestroyWindow(impl_->display.get(), window);
    XSync(impl_->display.get(), False);
}

void Observer::SetFrameExtents(unsigned long window, vanishio::FrameExtents frame) {
    // Xlib takes 32-bit items as an array of long, even where long has 64 bits; an array of int
    // would be read wrongly. The order is left, right, top, bottom, as FrameExtents above reads
    // it.
    const long values[] = {frame.left, frame.right, frame.top, frame.bottom};
    XChangeProperty(impl_->display.get(), window, impl_->atom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 4);
    XSync(impl_->display.get(), False);
}

void Observer::Protocol(unsigned long window, const char* protocol, long stamp) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = impl_->atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(impl_->atom(protocol));
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    // With an empty event mask the server hands the message to the client that created the window,
    // whatever that client has selected.
    XSendEvent(impl_->display.get(), window, False, NoEventMask, &event);
    XSync(impl_->display.get(), False);
}

void Observer::Ping(unsigned long window, long stamp) {
    // The client answers by sending the message on to the root, so this has to be selected before
    // the question goes out.
    XSelectInput(impl_->display.get(), impl_->root(), SubstructureNotifyMask);
    Protocol(window, "_NET_WM_PING", stamp);
}

void Observer::DeleteWindow(unsigned long window) { Protocol(window, "WM_DELETE_WINDOW", CurrentTime); }

// Stamp and window must both match, so a late answer to another ping is not taken for this one.
// Messages on the root that do not match are dropped on the way, so ask about pings in the order
// they were sent.
bool Observer::PingAnswered(unsigned long window, long stamp) {
    XEvent event;
    while (XCheckTypedWindowEvent(impl_->display.get(), impl_->root(), ClientMessage, &event))
        if (static_cast<Atom>(event.xclient.data.l[0]) == impl_->atom("_NET_WM_PING") &&
            event.xclient.data.l[1] == stamp && static_cast<unsigned long>(event.xclient.data.l[2]) == window)
            return true;
    return false;
}

void Observer::Watch(unsigned long client) {
    // Both are needed: once reparented, the client is no longer the root's child, and only its own
    // StructureNotifyMask still reports it. While it is a direct child, one change can arrive
    // through both and be listed twice.
    XSelectInput(impl_->display.get(), impl_->root(), SubstructureNotifyMask);
    XSelectInput(impl_->display.get(), client, StructureNotifyMask);
    XSync(impl_->display.get(), False);
}

std::vector<WindowChange> Observer::TakeChanges() {
    // The round trip brings in every event the server had sent up to now. The list keeps their
    // order and covers the root's other children too, so callers should look for the window they
    // mean.
    XSync(impl_->display.get(), False);
    std::vector<WindowChange> changes;
    XEvent event;
    const long mask = SubstructureNotifyMask | StructureNotifyMask;
    // Only the notifications: a client message on the root (PingAnswered)
    // stays where it is.
    while (XCheckMaskEvent(impl_->display.get(), mask, &event)) {
        switch (event.type) {
        case MapNotify: changes.push_back({WindowChange::Mapped, event.xmap.window}); break;
        case UnmapNotify: changes.push_back({WindowChange::Unmapped, event.xunmap.window}); break;
        case DestroyNotify: changes.push_back({WindowChange::Destroyed, event.xdestroywindow.window}); break;
        case ReparentNotify:
            changes.push_back({WindowChange::Reparented, event.xreparent.window, event.xreparent.parent});
            break;
        default: break;
        }
    }
    return changes;
}

void Observer::WatchStartupMessages() {
    XWindowAttributes attrs{};
    XGetWindowAttributes(impl_->display.get(), impl_->root(), &attrs);
    // XSelectInput replaces the connection's mask, so what is already selected on the root is
    // added back in. Ping and Watch set the root's mask to SubstructureNotifyMask alone, so call
    // this after them.
    XSelectInput(impl_->display.get(), impl_->root(), attrs.your_event_mask | PropertyChangeMask);
    XSync(impl_->display.get(), False);
}

// A text comes in client messages of 20 bytes, the first of type BEGIN, and ends at a NUL. One of
// 45 characters takes three: 20, 20, then 5 and the NUL.
std::vector<std::string> Observer::StartupMessages() {
    const Atom types[] = {impl_->atom("_NET_STARTUP_INFO_BEGIN"), impl_->atom("_NET_STARTUP_INFO")};
    // Xlib forbids calls back into it from this predicate, so the atoms are looked up beforehand
    // and passed in.
    auto isStartupInfo = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const auto* t = reinterpret_cast<const Atom*>(arg);
        return e->type == ClientMessage && (e->xclient.message_type == t[0] || e->xclient.message_type == t[1]);
    };
    XEvent event;
    while (XCheckIfEvent(impl_->display.get(), &event, isStartupInfo,
                         reinterpret_cast<XPointer>(const_cast<Atom*>(types)))) {
        // Messages from several senders may be interleaved; each sender's window has its own
        // unfinished text.
        std::string& text = impl_->startupPieces[event.xclient.window];
        if (event.xclient.message_type == types[0]) text.clear();
        const std::string_view data(event.xclient.data.b, sizeof event.xclient.data.b);
        const std::size_t end = data.find('\0');
        // Without a NUL, end is npos and all 20 bytes are added. A text of exactly 20 characters
        // is finished by a further message that starts with the NUL.
        text += data.substr(0, end);
        if (end != std::string_view::npos) impl_->startupMessages.push_back(std::exchange(text, {}));
    }
    return impl_->startupMessages;
}

// Xlib reads this property when a display is opened, so set it before starting the client that
// should see it. An empty text removes the property instead of leaving an empty one.
void Observer::SetRootResources(const std::string& text) {
    const Atom property = impl_->atom("RESOURCE_MANAGER");
    if (text.empty()) XDeleteProperty(impl_->display.get(), impl_->root(), property);
    else
        XChangeProperty(impl_->display.get(), impl_->root(), property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XSync(impl_->display.get(), False);
}

void Observer::Sync() { XSync(impl_->display.get(), False); }

// As a client learns it: the time of a property change on a window of its own.
unsigned long Observer::ServerTime() {
    Display* d = impl_->display.get();
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    const ::Window w =
        XCreateWindow(d, impl_->root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attrs);
    // Writing no bytes still counts as a change, so the server sends a PropertyNotify with its
    // current time.
    XChangeProperty(d, w, impl_->atom("VANISHIO_TEST_TIME"), XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    // Blocks until the event comes, and sends the buffered requests first; the selection was made
    // when the window was created, so the event cannot be missed.
    XWindowEvent(d, w, PropertyChangeMask, &event);
    XDestroyWindow(d, w);
    XSync(d, False);
    return event.xproperty.time;
}

}  // namespace vanishio::testing
