#pragma once
// A second connection to the display, looking at the program's windows the
// way the window manager and the user see them, and acting as the user does
// (XTest pointer and keys, the pager's close request). It includes no X
// header, so tests can name Desktop.h's InputKind::KeyDown and the like.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FrameExtents.h"
#include "platform/Geometry.h"
#include "tests/support/Eventually.h"

namespace vanishio {

// WxH+X+Y, as X11 geometry strings go.
std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace vanishio

namespace vanishio::testing {

// What the server said of a watched window or of a child of the root, in
// the server's order.
struct WindowChange {
    enum Kind { Mapped, Unmapped, Destroyed, Reparented } kind;
    unsigned long window;
    unsigned long parent = 0;  // Reparented: the new parent
};

struct SizeHints {
    long flags = 0;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

class Observer {
public:
    // Nothing where there is no display.
    static std::unique_ptr<Observer> Open(const char* displayName = nullptr);
    ~Observer();

    unsigned long Root() const;
    int ScreenWidth() const;
    int ScreenHeight() const;
    Rect PrimaryMonitor() const;  // as RandR reports it, else the root
    int ScreenDepth() const;

    std::string Text(unsigned long window, const char* property);                      // 8-bit property
    std::vector<unsigned long> Cardinals(unsigned long window, const char* property);  // 32-bit
    std::optional<vanishio::FrameExtents> FrameExtents(unsigned long window);
    std::optional<SizeHints> NormalHints(unsigned long window);
    Rect ClientGeometry(unsigned long window);  // the client area on the root window
    Rect OuterGeometry(unsigned long window);   // the same, the window's own border included
    bool Viewable(unsigned long window);
    // The child of the root that holds `client`: its frame, or itself.
    unsigned long TopLevelOf(unsigned long client);
    bool Exists(unsigned long window);
    unsigned long ActiveWindow();
    unsigned long FocusedWindow();
    bool WindowManagerRunning();
    // Whether the window manager has dealt with everything the server told
    // it before the call: it has passed on a request made after it (to move
    // an unmapped window of the observer's, which every window manager
    // handles in turn, and the server does at once where none runs), within
    // `timeout`, and lists no client that is gone. A window of a process
    // that has ended may still be in its hands otherwise: the next process's
    // first window gets the same id, and the window manager, unmanaging the
    // old one, moves the new one where the old one stood.
    bool WindowManagerCaughtUp(std::chrono::milliseconds timeout);
    std::vector<unsigned long> ClientsNamed(const std::string& title);  // top-level windows with this WM_NAME
    // The first window titled `title` once it is up, or 0 if none is by `timeout`.
    unsigned long WindowTitled(const std::string& title, std::chrono::milliseconds timeout = kPatience);
    // Unmapped children of the root that carry `property` (a program's
    // windows before they are shown, or its probes for the frame).
    std::vector<unsigned long> UnmappedTopLevelsWith(const char* property);
    std::uint32_t PixelAt(int rootX, int rootY);  // 0xRRGGBB

    // Input as the user gives it.
    void MovePointer(int rootX, int rootY);
    void Button(int button, bool press);
    void ClickAt(int rootX, int rootY, int button = 1);
    void Key(const char* keysym, bool press);
    void TapKey(const char* keysym);
    // A key event of the given server time sent to `window`, as any client
    // may send one: the time is the test's to choose.
    void SendKey(unsigned long window, const char* keysym, bool press, unsigned long time);
    void RequestClose(unsigned long window);  // _NET_CLOSE_WINDOW, as a pager does
    // The key presses the server sends the window from now on (any client
    // may watch them), auto-repeats included, counted by KeyPressesSeen.
    void WatchKeys(unsigned long window);
    int KeyPressesSeen(unsigned long window);

    // A plain window of the observer's own, mapped over the given area.
    unsigned long Cover(int rootX, int rootY, int width, int height);
    void Uncover(unsigned long window);

    // What a window manager does: announce a frame, ping a client, ask it
    // to close its window (the close box).
    void SetFrameExtents(unsigned long window, vanishio::FrameExtents frame);
    void Ping(unsigned long window, long stamp);
    void DeleteWindow(unsigned long window);
    bool PingAnswered(unsigned long window, long stamp);  // seen on the root since Ping

    // Records from now on what happens to `client` (mapped, unmapped,
    // reparented, destroyed) and to every child of the root (the frames).
    void Watch(unsigned long client);
    std::vector<WindowChange> TakeChanges();

    // The startup-notification messages sent to the root from now on, each
    // put together from its pieces (without its NUL), in the order they end.
    void WatchStartupMessages();
    std::vector<std::string> StartupMessages();

    void SetRootResources(const std::string& text);  // RESOURCE_MANAGER; empty deletes it
    void Sync();
    // The server's clock now (milliseconds, as events carry it).
    unsigned long ServerTime();

    struct Impl;

private:
    explicit Observer(std::unique_ptr<Impl> impl);
    void Protocol(unsigned long window, const char* protocol, long stamp);  // a WM_PROTOCOLS message
    std::unique_ptr<Impl> impl_;
};

}  // namespace vanishio::testing
