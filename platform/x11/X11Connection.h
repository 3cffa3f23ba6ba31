/*
 * Holds what the backend keeps for one X server connection: the display handle, the atom ids, the
 * error trap and the drawing set-up of the chosen visual. The X11Desktop constructor fills it in
 * order: it opens the display, installs the error handlers, sends Names() to the server and builds
 * Atoms from the reply, then picks visual, depth, format and colormap. Later methods read these
 * fields for their Xlib calls. The destructor of X11Desktop releases the server resources while
 * the display is still open.
 */
#pragma once
// The Xlib side of X11Desktop, for its own sources only.

#include "platform/x11/ErrorTrapState.h"
#include "platform/x11/VisualPixels.h"
#include "platform/x11/X11Desktop.h"

#include <X11/Xlib.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace vanishio {

struct X11Desktop::Connection {
    struct DisplayCloser {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };

    // The atoms the backend speaks, interned together with the desktop's
    // first requests (StartupQueries.h). WM_LOCALE_NAME is Xlib's own
    // (XSetWMProperties sets it): interned here, it is known when the first
    // window is made, and asking for it costs no round trip of its own.
    // _XSETTINGS_S names the settings manager of the screen.
    struct Atoms {
        Atom WM_PROTOCOLS, WM_DELETE_WINDOW, _NET_WM_PING, _NET_WM_NAME, UTF8_STRING, _NET_WM_ICON, _NET_WM_WINDOW_TYPE,
            _NET_WM_WINDOW_TYPE_NORMAL, _MOTIF_WM_HINTS, _NET_WM_PID, _NET_WM_USER_TIME, _NET_ACTIVE_WINDOW,
            _NET_REQUEST_FRAME_EXTENTS, _NET_FRAME_EXTENTS, _NET_SUPPORTING_WM_CHECK, RESOURCE_MANAGER,
            VANISHIO_TIMESTAMP, _NET_STARTUP_ID, _NET_STARTUP_INFO_BEGIN, _NET_STARTUP_INFO, _NET_SUPPORTED,
            _NET_WM_FRAME_DRAWN, _NET_WM_SYNC_REQUEST_COUNTER, WM_LOCALE_NAME, MANAGER, AT_SPI_BUS, _XSETTINGS_SETTINGS,
            _XSETTINGS_S;

        // The order is a contract: the id at index i of the reply goes to entry i of the
        // constructor's fields list, so a new name needs its field at the same position there.
        static constexpr std::array kFixedNames{
            "WM_PROTOCOLS",
            "WM_DELETE_WINDOW",
            "_NET_WM_PING",
            "_NET_WM_NAME",
            "UTF8_STRING",
            "_NET_WM_ICON",
            "_NET_WM_WINDOW_TYPE",
            "_NET_WM_WINDOW_TYPE_NORMAL",
            "_MOTIF_WM_HINTS",
            "_NET_WM_PID",
            "_NET_WM_USER_TIME",
            "_NET_ACTIVE_WINDOW",
            "_NET_REQUEST_FRAME_EXTENTS",
            "_NET_FRAME_EXTENTS",
            "_NET_SUPPORTING_WM_CHECK",
            "RESOURCE_MANAGER",
            "VANISHIO_TIMESTAMP",
            "_NET_STARTUP_ID",
            "_NET_STARTUP_INFO_BEGIN",
            "_NET_STARTUP_INFO",
            "_NET_SUPPORTED",
            "_NET_WM_FRAME_DRAWN",
            "_NET_WM_SYNC_REQUEST_COUNTER",
            "WM_LOCALE_NAME",
            "MANAGER",
            "AT_SPI_BUS",
            "_XSETTINGS_SETTINGS",
        };
        // The screen's settings selection comes last.
        static constexpr std::size_t kSettingsSelection = kFixedNames.size();

        static std::vector<std::string> Names(int screen) {
            std::vector<std::string> names(kFixedNames.begin(), kFixedNames.end());
            // The name depends on the screen, so it can't be in the constant array: screen 0 gives
            // _XSETTINGS_S0. It lands at index kSettingsSelection, 27 with the 27 fixed names.
            names.push_back("_XSETTINGS_S" + std::to_string(screen));
            return names;
        }

        explicit Atoms(std::span<const unsigned long> interned) {
            Atom* fields[] = {&WM_PROTOCOLS,
                              &WM_DELETE_WINDOW,
                              &_NET_WM_PING,
                              &_NET_WM_NAME,
                              &UTF8_STRING,
                              &_NET_WM_ICON,
                              &_NET_WM_WINDOW_TYPE,
                              &_NET_WM_WINDOW_TYPE_NORMAL,
                              &_MOTIF_WM_HINTS,
                              &_NET_WM_PID,
                              &_NET_WM_USER_TIME,
                              &_NET_ACTIVE_WINDOW,
                              &_NET_REQUEST_FRAME_EXTENTS,
                              &_NET_FRAME_EXTENTS,
                              &_NET_SUPPORTING_WM_CHECK,
                              &RESOURCE_MANAGER,
                              &VANISHIO_TIMESTAMP,
                              &_NET_STARTUP_ID,
                              &_NET_STARTUP_INFO_BEGIN,
                              &_NET_STARTUP_INFO,
                              &_NET_SUPPORTED,
                              &_NET_WM_FRAME_DRAWN,
                              &_NET_WM_SYNC_REQUEST_COUNTER,
                              &WM_LOCALE_NAME,
                              &MANAGER,
                              &AT_SPI_BUS,
                              &_XSETTINGS_SETTINGS,
                              &_XSETTINGS_S};
            // Compares only the counts; two entries swapped in one list would still compile and
            // mix up their atoms.
            static_assert(sizeof(fields) / sizeof(fields[0]) == kFixedNames.size() + 1, "one field per atom name");
            // A reply shorter than the list leaves the remaining atoms 0, which is None in X.
            for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = i < interned.size() ? interned[i] : 0;
        }
    };

    // Declared first, so it is destroyed last among these members. When XOpenDisplay fails it
    // stays null and the closer isn't called.
    std::unique_ptr<Display, DisplayCloser> ownedDisplay;
    // Null until the server has answered the first requests, since Atoms can only be built from
    // their ids.
    std::unique_ptr<Atoms> atoms;
    x11::ErrorTrapState trap;
    int screen = 0;
    ::Window root = 0;
    // Visual, depth and colormap must belong together: the server refuses a window whose colormap
    // was made for another visual.
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    // Set only after XCreateColormap; the screen's default colormap isn't the program's to free.
    bool ownColormap = false;
    // Present converts pixels unless this is native, and takes the row length from it: 100 pixels
    // at 16 bits are 200 bytes.
    x11::PixelFormat format;
    ::Window leader = 0;  // unmapped: group leader and source of server timestamps

    Display* display() const { return ownedDisplay.get(); }
};

}  // namespace vanishio
