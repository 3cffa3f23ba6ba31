/*
 * Carries the launch id from the environment to the first window and then to the desktop.
 * FromEnvironment takes the id, IdFor gives it out once, and Complete broadcasts its removal once.
 * An empty id makes both of the latter do nothing. Complete does not check that a window took the
 * id, so the caller chooses the moment.
 */
#include "platform/x11/StartupNotification.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vanishio::x11 {

namespace {
constexpr char kStartupIdVariable[] = "DESKTOP_STARTUP_ID";
}  // namespace

std::string StartupRemoveMessage(std::string_view id) {
    std::string message = "remove: ID=\"";
    for (const char c : id) {
        if (c == '"' || c == '\\') message += '\\';
        message += c;
    }
    message += '"';
    return message;
}

std::vector<std::array<char, 20>> StartupMessagePieces(std::string_view message) {
    // The extra piece leaves room for the NUL even when the text fills the others: 39 bytes take
    // two pieces, 40 take three, the last all NULs. The arrays start zeroed, which supplies the
    // padding.
    std::vector<std::array<char, 20>> pieces(message.size() / 20 + 1);  // room for the NUL
    for (std::size_t i = 0; i < message.size(); ++i) pieces[i / 20][i % 20] = message[i];
    return pieces;
}

StartupNotification StartupNotification::FromEnvironment() {
    const char* id = std::getenv(kStartupIdVariable);
    // The id is copied before the variable is unset, as the pointer from getenv may not outlive
    // that.
    StartupNotification startup(id ? id : "");
    ::unsetenv(kStartupIdVariable);
    return startup;
}

std::optional<std::string> StartupNotification::IdFor(unsigned long window) {
    // A nonzero `window_` marks the id as given out.
    if (id_.empty() || window_ != 0) return std::nullopt;
    window_ = window;
    return id_;
}

void StartupNotification::Complete(Display* display, unsigned long root, unsigned long sender, unsigned long beginType,
                                   unsigned long moreType) {
    if (id_.empty() || completed_) return;
    completed_ = true;
    bool first = true;
    for (const auto& piece : StartupMessagePieces(StartupRemoveMessage(id_))) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = sender;
        event.xclient.message_type = std::exchange(first, false) ? beginType : moreType;
        event.xclient.format = 8;
        std::copy(piece.begin(), piece.end(), event.xclient.data.b);
        // The pieces go to clients watching property changes on the root, in order, since the text
        // is put together again from them.
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XFlush(display);
}

}  // namespace vanishio::x11
