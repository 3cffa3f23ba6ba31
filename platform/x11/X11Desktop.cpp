// The X11 desktop. Each screen is a plain managed top-level window: the
// window manager draws the frame (chosen through _MOTIF_WM_HINTS), the
// client area is fixed at the screen's size, and the whole window, frame
// included, is centred on the X screen. Start at CreateWindow and Wait.
//
// Why things are as they are:
// - Content: the runtime hands over a finished bitmap; it goes into a server
//   pixmap that becomes the window's background, so the server answers every
//   Expose itself and the program is never woken to repaint.
// - Centring and frames: Placement.h, which the events about frames go to.
//   Whether a window manager runs at all is found once and then watched
//   (its check window's destruction, the root's _NET_SUPPORTING_WM_CHECK),
//   not asked again with three round trips for every window.
// - Activation: raising alone does not activate under some window managers,
//   so ShowWindow also sends _NET_ACTIVE_WINDOW with a fresh server time,
//   and each window carries that time in _NET_WM_USER_TIME so focus-stealing
//   prevention lets a timer-driven screen take the keyboard. Without a
//   window manager the program sets the input focus itself.
// - Time: Wait blocks in poll() on the X connection and a timerfd armed with
//   the absolute deadline on CLOCK_MONOTONIC (steady_clock's clock); there is
//   no other wake-up.
// - Errors: a window the server refuses is an Error; a lost
//   connection ends the program at once (ErrorTrap.h).
// - Input: X11Events.h routes the server's events: input for a window
//   becomes the desktop's, the rest goes to the owner it is for.
// - Hand-over: a window destroyed goes to HandOver.h, which keeps it on the
//   display until the window shown after it is seen there.
// - Visual: the default visual when it is TrueColor, of any depth (16, 24,
//   30); otherwise another TrueColor visual with a colormap of its own; a
//   display with none is refused with one clear message. The renderer's
//   pixels go to the server as they are at depth 24, converted to the
//   visual's masks otherwise (VisualChoice.h, VisualPixels.h).
// - Launch: a launcher's DESKTOP_STARTUP_ID goes on the first window as
//   _NET_STARTUP_ID, and its "remove" message is sent once that window is on
//   the display (StartupNotification.h). Each window names the host
//   (WM_CLIENT_MACHINE) beside its process (_NET_WM_PID).
// - Density and colours: DesktopSettings.h, which the events about the
//   resources and the settings manager go to. A change is reported as
//   SchemeChanged; the runtime takes the density of a screen when it loads it.
// - Start-up: before the first window only what it needs is asked of the
//   server (its visual, its monitor, the density); whether a window manager
//   runs is asked once the frameless splash is mapped, the keyboard's set-up
//   waits for the first wait for input, which the runtime begins once that
//   window is on the display (FinishSetUp), and a window's
//   first showing takes its server time from the properties it was made
//   with, which the check of its creation has brought back already (or,
//   for a window made ahead, from the newest input, if that came later).

#include "platform/x11/X11Events.h"

#include "platform/ProgramName.h"
#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Properties.h"
#include "platform/x11/StartupQueries.h"
#include "platform/x11/VisualChoice.h"
#include "platform/x11/WindowHints.h"
#include "platform/x11/XcbCalls.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vanishio {

namespace {

constexpr long kWindowEvents = ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | KeyPressMask | KeyReleaseMask |
                               FocusChangeMask | KeymapStateMask | PropertyChangeMask | StructureNotifyMask;

timespec ToTimespec(TimePoint t) {
    const auto since = t.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    timespec ts{static_cast<time_t>(seconds.count()), static_cast<long>(nanos.count())};
    if (ts.tv_sec <= 0 && ts.tv_nsec <= 0) ts = {0, 1};  // zero would disarm the timer
    return ts;
}

// The later of two server times, which wrap around every 49.7 days; 0 is
// no time.
unsigned long Newer(unsigned long time, unsigned long other) {
    if (!other) return time;
    const auto ahead = static_cast<std::uint32_t>(static_cast<std::uint32_t>(other) - static_cast<std::uint32_t>(time));
    return ahead != 0 && ahead < 0x80000000u ? other : time;
}

}  // namespace

// ---- Connection -------------------------------------------------------------

X11Desktop::X11Desktop(const char* displayName, Milliseconds retiringBound)
    : connection_(std::make_unique<Connection>()), startup_(x11::StartupNotification::FromEnvironment()),
      accessibility_(HooksForAccessibility()) {
    connection_->ownedDisplay.reset(XOpenDisplay(displayName));
    if (!connection_->ownedDisplay) {
        const char* name = displayName ? displayName : std::getenv("DISPLAY");
        throw PlatformError(name && *name ? "cannot open the X display \"" + std::string(name) + "\""
                                          : std::string("cannot open the X display (DISPLAY is not set)"));
    }
    Connection& x = *connection_;
    Display* d = x.display();
    x.screen = DefaultScreen(d);
    x.root = RootWindow(d, x.screen);
    x11::InstallErrorHandlers(d, x.root, x.trap);
    // The root's structure events carry a new settings manager's
    // announcement, and a monitor set up after the first requests.
    XSelectInput(d, x.root, PropertyChangeMask | StructureNotifyMask);
    const char* resources = XResourceManagerString(d);
    const bool wantsSettingsManager = x11::DesktopSettings::WantsSettingsManager(resources);
    auto xcb = std::make_shared<const x11::XcbCalls>();
    if (!xcb->XGetXCBConnection) throw PlatformError("cannot open libX11-xcb.so.1, through which the display is asked");
    x11::Randr randr;
    x11::StartupAnswers answers =
        x11::AskAtStart(*xcb, randr, d, x.root, Connection::Atoms::Names(x.screen),
                        wantsSettingsManager ? std::optional(Connection::Atoms::kSettingsSelection) : std::nullopt);
    x.atoms = std::make_unique<Connection::Atoms>(answers.atoms);

    const auto [visual, format] = x11::ChooseVisual(d, x.screen);
    x.visual = visual.visual;
    x.depth = visual.depth;
    x.format = format;
    if (x.visual == DefaultVisual(d, x.screen)) {
        x.colormap = DefaultColormap(d, x.screen);
    } else {
        x.colormap = XCreateColormap(d, x.root, x.visual, AllocNone);
        x.ownColormap = true;
    }

    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    x.leader = XCreateWindow(d, x.root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attrs);

    timer_ = UniqueFd(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    if (timer_.get() < 0) throw PlatformError(std::string("cannot create a timer: ") + std::strerror(errno));

    const Connection::Atoms& a = *x.atoms;
    settings_ =
        x11::DesktopSettings(d, x.root, x.trap,
                             {.resourceManager = a.RESOURCE_MANAGER,
                              .xsettingsSelection = a._XSETTINGS_S,
                              .xsettingsSettings = a._XSETTINGS_SETTINGS},
                             resources, wantsSettingsManager ? std::optional(answers.selectionOwner) : std::nullopt);
    placement_ = x11::Placement(d, x.root, x.screen, x.trap,
                                {.motifHints = a._MOTIF_WM_HINTS,
                                 .windowType = a._NET_WM_WINDOW_TYPE,
                                 .windowTypeNormal = a._NET_WM_WINDOW_TYPE_NORMAL,
                                 .requestFrameExtents = a._NET_REQUEST_FRAME_EXTENTS,
                                 .frameExtents = a._NET_FRAME_EXTENTS},
                                x11::MonitorLookup(std::move(xcb), randr, d, x.root, x.screen, answers.monitorsListed,
                                                   std::move(answers.monitors)));
    handOver_ = x11::HandOver(d, x.root, x.screen,
                              {.supported = a._NET_SUPPORTED,
                               .frameDrawn = a._NET_WM_FRAME_DRAWN,
                               .syncRequestCounter = a._NET_WM_SYNC_REQUEST_COUNTER},
                              retiringBound);
}

X11Desktop::~X11Desktop() {
    if (!connection_->ownedDisplay) return;
    Display* d = connection_->display();
    CompleteStartup();  // a launch that never showed a window is over too
    for (auto& [id, window] : windows_) XDestroyWindow(d, window.xid);
    handOver_.DestroyRetiring();
    placement_.DestroyProbes();
    if (connection_->leader) XDestroyWindow(d, connection_->leader);
    if (connection_->ownColormap) XFreeColormap(d, connection_->colormap);
    XSync(d, False);
    x11::RemoveErrorTrap(d, connection_->root);
}

unsigned long X11Desktop::NativeWindow(WindowId window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second.xid;
}

WindowId X11Desktop::IdOf(Xid xid) const {
    for (const auto& [id, window] : windows_)
        if (window.xid == xid) return id;
    return 0;
}

bool X11Desktop::HasWindowManager() {
    if (windowManager_) return *windowManager_;
    Display* d = connection_->display();
    windowManager_ = false;
    const auto check =
        x11::ReadCardinals(d, connection_->root, connection_->atoms->_NET_SUPPORTING_WM_CHECK, XA_WINDOW, 1);
    if (check.empty()) return false;
    // A window manager that died leaves the property behind; its check
    // window is gone then. Watching that window tells when it goes later.
    x11::TrapScope scope(connection_->trap, d);
    XSelectInput(d, check[0], StructureNotifyMask);
    const auto self = x11::ReadCardinals(d, check[0], connection_->atoms->_NET_SUPPORTING_WM_CHECK, XA_WINDOW, 1);
    windowManager_ = scope.Sync().has_value() && !self.empty() && self[0] == check[0];
    if (*windowManager_) windowManagerCheck_ = check[0];
    return *windowManager_;
}

// A window manager that comes or goes is looked for afresh.
void X11Desktop::WindowManagerChanged() {
    windowManager_.reset();
    windowManagerCheck_ = 0;
}

// The server time of the newest PropertyNotify of `xid` in the queue, or 0;
// the events stay queued.
unsigned long X11Desktop::LatestPropertyTime(Xid xid) {
    struct Search {
        Xid window;
        ::Time latest = 0;
    } search{xid};
    auto look = [](Display*, XEvent* e, XPointer arg) -> Bool {
        auto* s = reinterpret_cast<Search*>(arg);
        if (e->type == PropertyNotify && e->xproperty.window == s->window) s->latest = e->xproperty.time;
        return False;
    };
    XEvent unused;
    XCheckIfEvent(connection_->display(), &unused, look, reinterpret_cast<XPointer>(&search));
    return search.latest;
}

unsigned long X11Desktop::ServerTime() {
    Display* d = connection_->display();
    XChangeProperty(d, connection_->leader, connection_->atoms->VANISHIO_TIMESTAMP, XA_STRING, 8, PropModeReplace,
                    nullptr, 0);
    XEvent event;
    XWindowEvent(d, connection_->leader, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void X11Desktop::CompleteStartup() {
    const Connection::Atoms& a = *connection_->atoms;
    startup_.Complete(connection_->display(), connection_->root, connection_->leader, a._NET_STARTUP_INFO_BEGIN,
                      a._NET_STARTUP_INFO);
}

// What the first window does without, asked for at the first wait for
// input. Until then a held key's repeats come as releases and presses, which
// Keyboard.h tells from real ones too.
void X11Desktop::FinishSetUp() {
    if (std::exchange(setUp_, true)) return;
    Display* d = connection_->display();
    Bool supported = False;
    // Its reply is the last thing read: its request is the last one the
    // server is known to have processed.
    if (XkbSetDetectableAutoRepeat(d, True, &supported) && supported)
        keyboard_.RepeatsDetectableFrom(LastKnownRequestProcessed(d));
    accessibility_.Start();
}

// What the accessibility bus asks of the display: where a window is on the
// screen, and the bus the desktop names on the root window.
atspi::AccessibilityHooks X11Desktop::HooksForAccessibility() {
    return {
        .origin = [this](WindowId window) -> std::optional<Point> {
            auto it = windows_.find(window);
            if (it == windows_.end()) return std::nullopt;
            Display* d = connection_->display();
            int x = 0, y = 0;
            ::Window child = 0;
            x11::TrapScope scope(connection_->trap, d);
            XTranslateCoordinates(d, it->second.xid, connection_->root, 0, 0, &x, &y, &child);
            if (!scope.Sync()) return std::nullopt;
            return Point{x, y};
        },
        .rootBusAddress =
            [this] {
                return x11::ReadString(connection_->display(), connection_->root, connection_->atoms->AT_SPI_BUS);
            },
    };
}

// ---- Windows ----------------------------------------------------------------

Expected<WindowId> X11Desktop::CreateWindow(const WindowSpec& request) {
    if (!WindowSizeFits(request.width, request.height)) return WindowTooLarge(request);
    Display* d = connection_->display();
    const Connection::Atoms& a = *connection_->atoms;

    WindowState state;
    // A frameless window goes to the same place with or without a window
    // manager, so the splash does not wait for the question whether one
    // runs (three round trips): ShowWindow asks it once the map is sent.
    const bool framed = request.frame != Frame::Undecorated && HasWindowManager();
    const x11::Placement::Spot spot = placement_.Place(request, framed);
    const Point at = spot.at;
    {
        x11::TrapScope scope(connection_->trap, d);
        XSetWindowAttributes attrs{};
        attrs.background_pixel = 0;
        attrs.border_pixel = 0;
        attrs.colormap = connection_->colormap;
        attrs.event_mask = kWindowEvents;
        state.xid = XCreateWindow(d, connection_->root, at.x, at.y, static_cast<unsigned>(request.width),
                                  static_cast<unsigned>(request.height), 0, connection_->depth, InputOutput,
                                  connection_->visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attrs);

        SetWindowProperties(state.xid, request);

        if (const Expected<void> created = scope.Sync(); !created) {
            XDestroyWindow(d, state.xid);
            XFlush(d);
            return Error{"the X server refused to create the window: " + created.error().message};
        }
    }
    state.madeAt = LatestPropertyTime(state.xid);
    if (const auto id = startup_.IdFor(state.xid)) x11::SetText(d, state.xid, a._NET_STARTUP_ID, a.UTF8_STRING, *id);
    handOver_.Follow(state.xid);

    SetSizeHints(state.xid, at, request);
    XFlush(d);
    placement_.Follow(state.xid, request, spot);

    const WindowId id = nextId_++;
    windows_.emplace(id, std::move(state));
    accessibility_.Added(id, request.description, request.width, request.height);
    return id;
}

// What a window manager reads to name, frame, group and ping the window.
void X11Desktop::SetWindowProperties(Xid xid, const WindowSpec& request) {
    Display* d = connection_->display();
    const Connection::Atoms& a = *connection_->atoms;
    x11::SetText(d, xid, XA_WM_NAME, XA_STRING, request.title);
    x11::SetText(d, xid, a._NET_WM_NAME, a.UTF8_STRING, request.title);
    x11::SetText(d, xid, XA_WM_CLASS, XA_STRING, std::string(kCommandName) + '\0' + kShownName + '\0');

    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint | WindowGroupHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    wmHints.window_group = connection_->leader;
    XSetWMHints(d, xid, &wmHints);
    // The host whose process _NET_WM_PID names and the locale of the texts,
    // as XSetWMProperties sets them, and the protocols: Xlib's own calls
    // would intern WM_LOCALE_NAME and WM_PROTOCOLS again, a round trip each,
    // where the atoms are known already.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) x11::SetText(d, xid, XA_WM_CLIENT_MACHINE, XA_STRING, host);
    if (const char* locale = std::setlocale(LC_CTYPE, nullptr))
        x11::SetText(d, xid, a.WM_LOCALE_NAME, XA_STRING, locale);
    x11::SetCardinals(d, xid, a.WM_PROTOCOLS, XA_ATOM, {a.WM_DELETE_WINDOW, a._NET_WM_PING});
    x11::SetCardinals(d, xid, a._NET_WM_WINDOW_TYPE, XA_ATOM, {a._NET_WM_WINDOW_TYPE_NORMAL});
    x11::SetCardinals(d, xid, a._NET_WM_PID, XA_CARDINAL, {static_cast<unsigned long>(::getpid())});

    x11::SetMotifHints(d, xid, a._MOTIF_WM_HINTS, x11::MotifHintsFor(request));
    if (!request.icons.empty()) x11::SetCardinals(d, xid, a._NET_WM_ICON, XA_CARDINAL, x11::NetWmIcon(request.icons));
}

// A fixed size, and the place the program chose rather than the window
// manager's own.
void X11Desktop::SetSizeHints(Xid xid, Point at, const WindowSpec& request) {
    Display* d = connection_->display();
    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize | PWinGravity;
    sizeHints.x = at.x;
    sizeHints.y = at.y;
    sizeHints.width = sizeHints.min_width = sizeHints.max_width = request.width;
    sizeHints.height = sizeHints.min_height = sizeHints.max_height = request.height;
    sizeHints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(d, xid, &sizeHints);
}

Expected<void> X11Desktop::ShowWindow(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return NoSuchWindow(window);
    WindowState& state = it->second;
    Display* d = connection_->display();
    // At its first showing a window's time of making is as fresh as the
    // server's clock, unless an input has been delivered since it was made
    // (it was made ahead): the newest input is then what it is shown for.
    const ::Time made = std::exchange(state.madeAt, 0);
    const ::Time now = !state.shown && made ? Newer(made, latestInputTime_) : ServerTime();
    x11::SetCardinals(d, state.xid, connection_->atoms->_NET_WM_USER_TIME, XA_CARDINAL, {now});
    if (!state.shown) {
        XMapRaised(d, state.xid);
        state.shown = true;
        handOver_.Shown(state.xid);
        accessibility_.Shown(window);
    } else {
        XRaiseWindow(d, state.xid);
    }
    if (HasWindowManager()) {
        x11::SendToRoot(d, connection_->root, state.xid, connection_->atoms->_NET_ACTIVE_WINDOW,
                        {1, static_cast<long>(now), 0});
    } else {
        // Unmanaged, the map is done by the time the server reads this.
        XSetInputFocus(d, state.xid, RevertToParent, now);
    }
    XFlush(d);
    return {};
}

void X11Desktop::Present(WindowId window, const Bitmap& image) {
    auto it = windows_.find(window);
    if (it == windows_.end() || image.width <= 0 || image.height <= 0) return;
    Display* d = connection_->display();
    const ::Window xid = it->second.xid;

    std::vector<std::uint8_t> converted;
    const void* pixels = image.pixels.data();
    if (!connection_->format.IsNative()) {
        converted = x11::ToVisualPixels(image, connection_->format);
        pixels = converted.data();
    }
    const auto width = static_cast<unsigned>(image.width), height = static_cast<unsigned>(image.height);
    const int bits = connection_->format.bitsPerPixel;
    XImage* ximage =
        XCreateImage(d, connection_->visual, static_cast<unsigned>(connection_->depth), ZPixmap, 0,
                     static_cast<char*>(const_cast<void*>(pixels)), width, height, bits, image.width * (bits / 8));
    if (!ximage) return;
    ximage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    const Pixmap pixmap = XCreatePixmap(d, xid, width, height, static_cast<unsigned>(connection_->depth));
    const GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, ximage, 0, 0, 0, 0, width, height);
    ximage->data = nullptr;  // the bitmap owns the pixels
    XDestroyImage(ximage);
    XFreeGC(d, gc);
    // Kept, as the picture to present again for a compositor (Compositing.h).
    XSetWindowBackgroundPixmap(d, xid, pixmap);
    it->second.picture = x11::ServerResource(d, pixmap, XFreePixmap);
    handOver_.Pictured(xid, pixmap);
    XClearWindow(d, xid);
    XFlush(d);
}

void X11Desktop::PrepareFrames(std::span<const Frame> frames) {
    if (HasWindowManager()) placement_.Probe(frames, Now());
    handOver_.Prepare();
}

void X11Desktop::AwaitOnScreen(WindowId window, Milliseconds timeout) {
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.shown) return;
    Display* d = connection_->display();
    const ::Window xid = it->second.xid;
    auto isMapNotify = [](Display*, XEvent* e, XPointer arg) -> Bool {
        return e->type == MapNotify && e->xmap.window == *reinterpret_cast<const ::Window*>(arg);
    };
    XWindowAttributes attrs{};
    const TimePoint until = Now() + timeout;
    for (;;) {
        XEvent event;
        // Peeked, not taken: the router still sees it.
        const bool mapped =
            XCheckIfEvent(d, &event, isMapNotify, reinterpret_cast<XPointer>(const_cast<::Window*>(&xid)));
        if (mapped) XPutBackEvent(d, &event);
        // It may have been mapped, and its MapNotify read, before.
        if (mapped || (XGetWindowAttributes(d, xid, &attrs) && attrs.map_state == IsViewable)) {
            if (xid == startup_.Window()) CompleteStartup();
            return;
        }
        const auto left = std::chrono::ceil<Milliseconds>(until - Now()).count();
        if (left <= 0) return;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
    }
}

// The window goes to the hand-over (HandOver.h), which destroys it now or
// once the next is seen.
void X11Desktop::DestroyWindow(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    const Xid xid = it->second.xid;
    windows_.erase(it);
    accessibility_.Removed(window);
    placement_.Forget(xid);
    handOver_.Retire(xid);
    XFlush(connection_->display());
}

// ---- Input ------------------------------------------------------------------

// The desktop's own deadlines (a probe to give up, a retiring window to
// destroy), met while it waits.
std::optional<TimePoint> X11Desktop::HousekeepingDue() const {
    const std::optional<TimePoint> probe = placement_.NextGiveUp(), retiring = handOver_.NextDue();
    if (probe && retiring) return std::min(*probe, *retiring);
    return probe ? probe : retiring;
}

void X11Desktop::Housekeeping(TimePoint now) {
    Display* d = connection_->display();
    placement_.GiveUpProbes(now);
    handOver_.RetireDue(now);
    XFlush(d);
}

// The timer is set only when the time it is to ring at changes, so that a
// wake-up that leaves it as it was costs no call.
void X11Desktop::ArmTimer(std::optional<TimePoint> due) {
    if (due == armed_) return;
    itimerspec when{};
    if (due) when.it_value = ToTimespec(*due);
    timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &when, nullptr);
    armed_ = due;
}

// Each wake-up does only the work that is due: the desktop's own deadlines
// once they pass, the buses' once they pass or one of them has something to
// read or write, nothing for the others' wake-ups.
Wakeup X11Desktop::Wait(std::optional<TimePoint> deadline) {
    Display* d = connection_->display();
    FinishSetUp();
    std::array<pollfd, 2 + atspi::AccessibilityBridge::kMostFds> fds{};
    for (;;) {
        while (XEventsQueued(d, QueuedAfterFlush) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (std::optional<InputEvent> input = Events::Route(*this, event)) return *input;
        }
        if (const std::optional<WindowId> pressed = accessibility_.TakePress(); pressed && windows_.contains(*pressed))
            return InputEvent{.kind = InputKind::AccessiblePress, .window = *pressed, .time = Now()};
        const TimePoint now = Now();
        const std::optional<TimePoint> housekeeping = HousekeepingDue(), bus = accessibility_.Due();
        const bool housekeepingDue = housekeeping && now >= *housekeeping, busDue = bus && now >= *bus;
        if (housekeepingDue || busDue) {
            if (housekeepingDue) Housekeeping(now);
            if (busDue) accessibility_.Process();
            continue;
        }
        if (deadline && now >= *deadline) return DeadlineReached{};
        std::optional<TimePoint> due = housekeeping;
        for (const std::optional<TimePoint>& other : {bus, deadline})
            if (other && (!due || *other < *due)) due = other;
        ArmTimer(due);

        fds[0] = {ConnectionNumber(d), POLLIN, 0};
        fds[1] = {timer_.get(), POLLIN, 0};
        const std::size_t count = 2 + accessibility_.FillFds(std::span(fds).subspan<2>());
        if (::poll(fds.data(), count, -1) < 0 && errno != EINTR)
            throw PlatformError(std::string("waiting for input failed: ") + std::strerror(errno));
        if (fds[1].revents & POLLIN) {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const auto read = ::read(timer_.get(), &expirations, sizeof expirations);
            armed_.reset();  // rung, and so disarmed
        }
        if (std::any_of(fds.begin() + 2, fds.begin() + static_cast<std::ptrdiff_t>(count),
                        [](const pollfd& fd) { return fd.revents != 0; }))
            accessibility_.Process();
    }
}

}  // namespace vanishio
