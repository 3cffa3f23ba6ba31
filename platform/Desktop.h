#pragma once
// The seam between the screen runtime and the window system. The runtime asks
// for about a dozen things: windows of an exact client size and frame, a
// rendered image shown in them, the next input with a deadline, the clock, and
// the density and colour scheme of the desktop. X11Desktop
// implements it for real; OffscreenDesktop implements it in memory with a
// virtual clock, so tests drive the same runtime without a display and
// without sleeping.
//
// A window the system refuses to create or show is an Error, which the
// runtime reports as a failure to load or show the screen. A failure of the
// desktop itself (no display, waiting on it failing) throws PlatformError,
// which main reports in one line; a lost connection ends the program at once
// (Expected.h has the whole policy).

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Density.h"
#include "platform/Expected.h"
#include "platform/SystemColours.h"
#include "platform/WindowDescription.h"

namespace vanishio {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Milliseconds = std::chrono::milliseconds;

using WindowId = std::uint32_t;

// The one exception of the program: what ends it, caught in main.
struct PlatformError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the window manager puts around the client area.
enum class Frame {
    Undecorated,  // the window is its client area
    TitleBar,     // a fixed frame and a title bar
};

// The largest client area a desktop creates: X gives a window's sides 15
// bits, and Xlib addresses an image's bytes with 32-bit offsets, so a client
// image (4 bytes a pixel) must stay under 2 GiB.
constexpr int kLargestWindowSide = 32767;
constexpr bool WindowSizeFits(int width, int height) {
    return width > 0 && height > 0 && width <= kLargestWindowSide && height <= kLargestWindowSide &&
           std::int64_t{width} * height * 4 <= std::numeric_limits<std::int32_t>::max();
}

struct WindowSpec {
    std::string title;  // exactly as stored, leading spaces included
    int width = 0;      // client area, pixels
    int height = 0;
    Frame frame = Frame::Undecorated;
    bool closeBox = false;      // system menu and close box (TitleBar only)
    bool minimiseBox = false;   // only where closeBox is true
    bool maximiseBox = false;   // only where closeBox is true
    bool centred = true;        // whole window, frame included, centred on the screen
    std::vector<Bitmap> icons;  // every image of the window icon; empty: none
    // What it says to assistive technology, where the desktop serves any.
    WindowDescription description;
};

// The errors both desktops give for a window they cannot make or do not have.
inline Error WindowTooLarge(const WindowSpec& request) {
    return Error{"a window of " + std::to_string(request.width) + " x " + std::to_string(request.height) +
                 " pixels cannot be created"};
}
inline Error NoSuchWindow(WindowId window) { return Error{"there is no window " + std::to_string(window)}; }

enum class InputKind {
    PointerPress,
    PointerRelease,
    PointerMotion,  // only reported while a pointer button is held
    KeyDown,
    KeyUp,
    CloseRequest,  // the window manager asks the window to close
    Activated,     // the window became the active one
    Deactivated,
    SchemeChanged,    // the desktop's colours or density changed; every window is redrawn
    AccessiblePress,  // an assistive tool pressed the window's button
};

enum class PointerButton { Left, Right, Middle, Other };
enum class Key { Space, Enter, Other };

struct InputEvent {
    InputKind kind{};
    WindowId window = 0;  // 0 for SchemeChanged
    int x = 0;            // pointer position in client pixels
    int y = 0;
    PointerButton button = PointerButton::Other;
    Key key = Key::Other;
    TimePoint time{};  // when it arrived
};

struct DeadlineReached {};
// Only a virtual desktop says this: nothing is scripted before the horizon and
// no deadline falls before it, so waiting would never end.
struct NothingMore {};

using Wakeup = std::variant<InputEvent, DeadlineReached, NothingMore>;

class Desktop {
public:
    virtual ~Desktop() = default;

    virtual TimePoint Now() const = 0;
    virtual int Dpi() const = 0;
    virtual SystemColours Colours() const = 0;

    // Creates the window, placed but not yet visible; an Error where the
    // system refuses it, also for a size that does not fit (WindowSizeFits).
    [[nodiscard]] virtual Expected<WindowId> CreateWindow(const WindowSpec& request) = 0;
    // Makes the window visible, raises it above all others and activates it;
    // an Error for a window it does not have.
    [[nodiscard]] virtual Expected<void> ShowWindow(WindowId window) = 0;
    // Shows `image` (client-sized) as the window's content until the next call.
    virtual void Present(WindowId window, const Bitmap& image) = 0;
    virtual void DestroyWindow(WindowId window) = 0;

    // Blocks until an input arrives or `deadline` passes (none: no deadline).
    virtual Wakeup Wait(std::optional<TimePoint> deadline) = 0;

    // Blocks until a shown window is really on the screen (the window manager
    // has mapped it) or `timeout` passes; input arriving meanwhile is kept for
    // Wait. For work that should not compete with the showing of a window.
    virtual void AwaitOnScreen(WindowId window, Milliseconds timeout) = 0;

    // Finds out ahead, without waiting, what the window manager puts around
    // windows of these frames (and how it tells that a window is drawn), so
    // that the first window of each need not ask when it is created.
    virtual void PrepareFrames(std::span<const Frame> frames) = 0;
};

}  // namespace vanishio
