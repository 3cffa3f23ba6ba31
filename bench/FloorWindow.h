#pragma once
// What the floor programs share: showing a picture in a window the way the
// program does (a server pixmap made the window's background before the
// window is mapped, so mapped means drawn), marked with the process id as
// the program's windows are; and waiting for the end.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>

inline Window ShowPicture(Display* d, std::uint32_t* pixels, int width, int height, const char* title,
                          long extraEvents = 0) {
    const int screen = DefaultScreen(d);
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    XSetWindowAttributes attrs{};
    attrs.event_mask = StructureNotifyMask | extraEvents;
    const Window window = XCreateWindow(d, RootWindow(d, screen), (DisplayWidth(d, screen) - width) / 2,
                                        (DisplayHeight(d, screen) - height) / 2, w, h, 0, DefaultDepth(d, screen),
                                        InputOutput, DefaultVisual(d, screen), CWEventMask, &attrs);
    XStoreName(d, window, title);
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, window, &deleteWindow, 1);

    XImage* image = XCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                 0, reinterpret_cast<char*>(pixels), w, h, 32, width * 4);
    const Pixmap pixmap = XCreatePixmap(d, window, w, h, static_cast<unsigned>(DefaultDepth(d, screen)));
    const GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, w, h);
    image->data = nullptr;  // the caller owns the pixels
    XDestroyImage(image);
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, window, pixmap);
    XFreePixmap(d, pixmap);
    XMapRaised(d, window);
    XFlush(d);
    return window;
}

// Until a window is closed or, with `once`, until the first is mapped.
// `onRelease` runs for every mouse button released over one of them.
template <class OnRelease>
int WaitForTheEnd(Display* d, bool once, OnRelease onRelease) {
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == MapNotify && once) break;
        if (event.type == ButtonRelease) onRelease(event.xbutton.window);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) break;
    }
    XCloseDisplay(d);
    return 0;
}
