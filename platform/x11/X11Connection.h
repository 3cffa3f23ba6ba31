#pragma once
// The Xlib side of X11Desktop, for its own sources only.

#include "platform/x11/ErrorTrapState.h"
#include "platform/x11/VisualPixels.h"
#include "platform/x11/X11Desktop.h"

#include <X11/Xlib.h>

#include <array>
#include <string>

namespace vanishio {

struct X11Desktop::Connection {
    struct DisplayCloser {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };

    // The atoms the backend speaks, interned in one round trip. WM_LOCALE_NAME
    // is Xlib's own (XSetWMProperties sets it): interned here, it is known
    // when the first window is made, and asking for it costs no round trip
    // of its own. _XSETTINGS_S names the settings manager of the screen.
    struct Atoms {
        Atom WM_PROTOCOLS, WM_DELETE_WINDOW, _NET_WM_PING, _NET_WM_NAME, UTF8_STRING, _NET_WM_ICON, _NET_WM_WINDOW_TYPE,
            _NET_WM_WINDOW_TYPE_NORMAL, _MOTIF_WM_HINTS, _NET_WM_PID, _NET_WM_USER_TIME, _NET_ACTIVE_WINDOW,
            _NET_REQUEST_FRAME_EXTENTS, _NET_FRAME_EXTENTS, _NET_SUPPORTING_WM_CHECK, RESOURCE_MANAGER,
            VANISHIO_TIMESTAMP, _NET_STARTUP_ID, _NET_STARTUP_INFO_BEGIN, _NET_STARTUP_INFO, _NET_SUPPORTED,
            _NET_WM_FRAME_DRAWN, _NET_WM_SYNC_REQUEST_COUNTER, WM_LOCALE_NAME, MANAGER, AT_SPI_BUS, _XSETTINGS_SETTINGS,
            _XSETTINGS_S;

        Atoms(Display* display, int screen) {
            static constexpr std::array kNames{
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
            static_assert(sizeof(fields) / sizeof(fields[0]) == kNames.size() + 1, "one field per atom name");
            std::string selection = "_XSETTINGS_S" + std::to_string(screen);
            std::array<char*, kNames.size() + 1> names{};
            for (std::size_t i = 0; i < kNames.size(); ++i) names[i] = const_cast<char*>(kNames[i]);
            names.back() = selection.data();
            std::array<Atom, names.size()> atoms{};
            XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
            for (std::size_t i = 0; i < atoms.size(); ++i) *fields[i] = atoms[i];
        }
    };

    std::unique_ptr<Display, DisplayCloser> ownedDisplay;
    std::unique_ptr<Atoms> atoms;
    x11::ErrorTrapState trap;
    int screen = 0;
    ::Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool ownColormap = false;
    x11::PixelFormat format;
    ::Window leader = 0;  // unmapped: group leader and source of server timestamps

    Display* display() const { return ownedDisplay.get(); }
};

}  // namespace vanishio
