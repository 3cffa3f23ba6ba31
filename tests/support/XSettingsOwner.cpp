/*
 * Serves settings from a property on an unmapped window. The constructor publishes them before it
 * takes the selection and announces itself last, so a client that reacts to either finds the
 * settings already there. SetDpi() later rewrites the same property. A start that stops early
 * leaves `owns` false, and SetDpi() then does nothing.
 */
#include "tests/support/XSettingsOwner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <bit>
#include <cmath>

#include "tests/support/DisplayConnection.h"

namespace vanishio::testing {

namespace {

// Lays out the low `bytes` bytes in native order: 0x0102 in two bytes becomes 02 01 on a
// little-endian machine and 01 02 on a big-endian one.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (bytes - 1 - i);
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Zeros fill the text up to a multiple of four: 7 characters get one, 8 get none, 13 get three.
void PutPadded(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.resize(out.size() + (4 - text.size() % 4) % 4, 0);
}

void PutHead(std::vector<std::uint8_t>& out, std::uint8_t type, const std::string& name) {
    out.push_back(type);
    out.push_back(0);
    // The length is that of the bare name; a reader works out the padding itself.
    Put(out, static_cast<std::uint32_t>(name.size()), 2);
    PutPadded(out, name);
    Put(out, 0, 4);  // serial of the last change
}

}  // namespace

std::vector<std::uint8_t> EncodeXSettings(const std::vector<std::pair<std::string, std::int32_t>>& integers,
                                          const std::vector<std::pair<std::string, std::string>>& strings) {
    // The first byte tells readers the byte order of the numbers that follow, 0 for least
    // significant first; three bytes of padding come after it.
    std::vector<std::uint8_t> out{std::endian::native == std::endian::little ? std::uint8_t{0} : std::uint8_t{1}, 0, 0,
                                  0};
    Put(out, 1, 4);  // serial
    Put(out, static_cast<std::uint32_t>(integers.size() + strings.size()), 4);
    for (const auto& [name, value] : integers) {
        PutHead(out, 0, name);
        Put(out, static_cast<std::uint32_t>(value), 4);
    }
    for (const auto& [name, value] : strings) {
        PutHead(out, 1, name);
        Put(out, static_cast<std::uint32_t>(value.size()), 4);
        PutPadded(out, value);
    }
    return out;
}

struct XSettingsOwner::Impl {
    DisplayConnection display;
    ::Window window = 0;
    Atom selection = 0, settings = 0;
    bool owns = false;

    void Publish(double dpi) {
        // The setting counts in 1024ths of a dot per inch, so 96 is published as 98304.
        const auto data = EncodeXSettings({{"Xft/DPI", static_cast<std::int32_t>(std::lround(dpi * 1024))}},
                                          {{"Net/ThemeName", "Adwaita"}});
        // Format 8 keeps Xlib and the server from swapping bytes, which the data's own order mark
        // relies on.
        XChangeProperty(display.get(), window, settings, settings, 8, PropModeReplace, data.data(),
                        static_cast<int>(data.size()));
        XSync(display.get(), False);
    }
};

XSettingsOwner::XSettingsOwner(const std::string& displayName, double dpi) : impl_(std::make_unique<Impl>()) {
    Impl& x = *impl_;
    x.display.reset(XOpenDisplay(displayName.c_str()));
    if (!x.display) return;
    Display* d = x.display.get();
    const int screen = DefaultScreen(d);
    const ::Window root = RootWindow(d, screen);
    x.selection = XInternAtom(d, ("_XSETTINGS_S" + std::to_string(screen)).c_str(), False);
    x.settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
    if (XGetSelectionOwner(d, x.selection) != 0) return;
    x.window = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
    x.Publish(dpi);
    XSetSelectionOwner(d, x.selection, x.window, CurrentTime);
    // Setting a selection owner returns no verdict, so ownership is read back from the server.
    x.owns = XGetSelectionOwner(d, x.selection) == x.window;
    if (!x.owns) return;
    // Clients that found no manager wait on the root for this message, which carries the selection
    // and the window holding the settings.
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = XInternAtom(d, "MANAGER", False);
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = static_cast<long>(x.selection);
    announce.xclient.data.l[2] = static_cast<long>(x.window);
    XSendEvent(d, root, False, StructureNotifyMask, &announce);
    XSync(d, False);
}

XSettingsOwner::~XSettingsOwner() = default;

bool XSettingsOwner::Owns() const { return impl_->owns; }

void XSettingsOwner::SetDpi(double dpi) {
    if (impl_->owns) impl_->Publish(dpi);
}

}  // namespace vanishio::testing
