/*
 * Moves property values and client messages between the program and the X server, checking what
 * comes back. The two readers wait for the server's reply and turn a failed request, a missing
 * property or a wrong format into an empty result, so callers test the size, not an error. The
 * writers and the sender only queue requests in Xlib's buffer; a caller that needs them out at
 * once must flush.
 */
#include "platform/x11/Properties.h"

#include <memory>

namespace vanishio::x11 {

std::vector<unsigned long> ReadCardinals(Display* display, ::Window window, Atom property, Atom type, long count) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0, after = 0;
    unsigned char* raw = nullptr;
    // A property of another type still yields Success, with no items, so the types are compared
    // below. The length counts 32-bit units, and a value longer than `count` items is cut.
    if (XGetWindowProperty(display, window, property, 0, count, False, type, &actualType, &actualFormat, &items, &after,
                           &raw) != Success)
        return {};
    std::unique_ptr<unsigned char, XFreeDeleter> owned(raw);
    if (actualType != type || actualFormat != 32 || !raw) return {};
    const auto* values = reinterpret_cast<const unsigned long*>(raw);
    return {values, values + items};
}

std::string ReadString(Display* display, ::Window window, Atom property) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0, after = 0;
    unsigned char* raw = nullptr;
    // The length is in 32-bit units, so up to 4 MiB of text is read.
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &actualType, &actualFormat,
                           &items, &after, &raw) != Success)
        return {};
    std::unique_ptr<unsigned char, XFreeDeleter> owned(raw);
    if (actualFormat != 8 || !raw) return {};
    return {reinterpret_cast<const char*>(raw), items};
}

void SetCardinals(Display* display, ::Window window, Atom property, Atom type, const std::vector<unsigned long>& v) {
    XChangeProperty(display, window, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
}

void SetMotifHints(Display* display, ::Window window, Atom property, const x11::MotifHints& motif) {
    // Here the property's atom serves as its type as well.
    SetCardinals(
        display, window, property, property,
        {motif.flags, motif.functions, motif.decorations, static_cast<unsigned long>(motif.inputMode), motif.status});
}

void SetText(Display* display, ::Window window, Atom property, Atom type, const std::string& text) {
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

void SendToRoot(Display* display, ::Window root, ::Window window, Atom type, std::array<long, 5> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    // With these masks the event goes to the clients that selected either kind of substructure
    // event on the root, as a window manager does.
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace vanishio::x11
