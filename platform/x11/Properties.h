#pragma once
// Reading and writing window properties, and client messages to the root,
// as the window manager conventions want them.

#include <X11/Xlib.h>

#include <array>
#include <string>
#include <vector>

#include "platform/x11/WindowHints.h"

namespace vanishio::x11 {

struct XFreeDeleter {
    void operator()(void* p) const {
        if (p) XFree(p);
    }
};

// A property's value as 32-bit items (longs on the client side).
std::vector<unsigned long> ReadCardinals(Display* display, ::Window window, Atom property, Atom type, long count);
std::string ReadString(Display* display, ::Window window, Atom property);
void SetCardinals(Display* display, ::Window window, Atom property, Atom type, const std::vector<unsigned long>& v);
void SetMotifHints(Display* display, ::Window window, Atom property, const x11::MotifHints& motif);
void SetText(Display* display, ::Window window, Atom property, Atom type, const std::string& text);
void SendToRoot(Display* display, ::Window root, ::Window window, Atom type, std::array<long, 5> data);

}  // namespace vanishio::x11
