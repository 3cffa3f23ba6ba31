#pragma once
// What the X server sends, routed: one handler for each type of event, found
// in a table by the type. A handler turns input for one of the windows into
// the desktop's, and hands everything else the server says to the owner it
// is for: frames to Placement.h, the compositor's word and the maps the
// hand-over waits for to HandOver.h, the resources and the settings manager
// to DesktopSettings.h, the keys to Keyboard.h. For X11Desktop's own sources.

#include "platform/x11/X11Connection.h"

#include <optional>

namespace vanishio {

struct X11Desktop::Events {
    static std::optional<InputEvent> Route(X11Desktop& desktop, XEvent& event);

private:
    // The handler of one type of event, named by the type (On<MapNotify>);
    // each that the table holds is defined in X11Events.cpp.
    template <int Type>
    static std::optional<InputEvent> On(X11Desktop& desktop, XEvent& event);
};

}  // namespace vanishio
