#pragma once
// The launcher's startup notification. A launcher that shows a busy cursor
// or a spinning entry names the launch in DESKTOP_STARTUP_ID; the program
// puts that id on its first window (_NET_STARTUP_ID) and, once the window is
// on the display, tells the desktop the launch is over with a "remove"
// message: key=value text in 20-byte client messages to the root window,
// the first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO,
// ended by a NUL.
//
// The id comes from outside: it is sent quoted, with every quote and
// backslash escaped, so no id can add keys to the message or end it early.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace vanishio::x11 {

// "remove: ID=" and the id, quoted and escaped.
std::string StartupRemoveMessage(std::string_view id);

// The message with its NUL, cut into the data of successive client messages
// (the last padded with NULs).
std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message);

class StartupNotification {
public:
    // Takes DESKTOP_STARTUP_ID out of the environment, so that nothing the
    // program starts inherits a launch that is not its own.
    static StartupNotification FromEnvironment();

    StartupNotification() = default;
    explicit StartupNotification(std::string id) : id_(std::move(id)) {}

    // The id for a new window, if it is the first one since the launch.
    std::optional<std::string> IdFor(unsigned long window);
    unsigned long Window() const { return window_; }

    // Sends the "remove" message, once, from `sender` (an unmapped window of
    // the program's own). Nothing where the launch named no id.
    void Complete(_XDisplay* display, unsigned long root, unsigned long sender, unsigned long beginType,
                  unsigned long moreType);

private:
    std::string id_;
    unsigned long window_ = 0;
    bool completed_ = false;
};

}  // namespace vanishio::x11
