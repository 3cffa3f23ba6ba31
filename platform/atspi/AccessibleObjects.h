#pragma once
// The program's objects on the accessibility bus: the application, whose
// children are the windows shown, and in each window its parts (texts,
// named pictures, the button), as the window's description gives them. They
// answer assistive tools' calls (Accessible, Application, Component, Text,
// Image, Action, and the bulk Cache) and send the events a screen reader
// follows, in the order it expects:
//
//   shown:       children-changed add (application), window:create
//   activated:   window:activate, state-changed active, then state-changed
//                focused on its button
//   deactivated: the reverse
//   gone:        window:destroy, children-changed remove (application)
//
// A window that has gone answers calls a while longer, for a tool that asks
// about it as it hears that it went: the last few gone are kept.

#include <systemd/sd-bus.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Geometry.h"
#include "platform/atspi/SdBus.h"

namespace vanishio::atspi {

// An object on the bus: a connection's name and an object path.
struct Reference {
    std::string name;
    std::string path;
};

class AccessibleObjects {
public:
    using OriginOf = std::function<std::optional<Point>(WindowId)>;  // AccessibilityHooks::origin
    explicit AccessibleObjects(OriginOf origin);
    AccessibleObjects(const AccessibleObjects&) = delete;
    AccessibleObjects& operator=(const AccessibleObjects&) = delete;

    // The objects answer on `bus` from now on; its name is known once it is
    // connected (Connected). Publishing again, or Withdraw, takes them off
    // the bus they were on.
    [[nodiscard]] bool Publish(sd_bus* bus);
    void Connected(std::string uniqueName);
    // Registered with the registry, whose desktop is the application's
    // parent: events are sent from now on, and the windows already shown
    // are announced as if shown now.
    void Registered(Reference desktop);
    void Withdraw();
    bool Announcing() const { return bus_ && registered_; }

    void Add(WindowId window, const WindowDescription& description, int width, int height);
    void Show(WindowId window);
    void SetActive(WindowId window, bool active);
    void Remove(WindowId window);

    // The windows whose button an assistive tool pressed, oldest first.
    std::optional<WindowId> TakePress();

    // One object, as the bus tables find it.
    struct Node {
        AccessibleObjects* objects;
        WindowId window;  // 0: the application
        int part;         // -1: the window itself
    };

private:
    struct Window {
        WindowDescription description;
        int width = 0, height = 0;
        bool shown = false, active = false, gone = false;
        Point origin;             // last known
        std::vector<Node> nodes;  // [0] the window, [1 + i] its part i
    };

    friend struct Calls;
    Window* WindowOf(const Node& node);
    const WindowPart* PartOf(const Node& node);
    std::string PathOf(const Node& node) const;
    Reference ReferenceOf(const Node& node) const;
    Reference NullReference() const;
    std::vector<const Node*> ChildrenOf(const Node& node);
    int IndexInParent(const Node& node);
    Node* Find(const char* path);  // none: nullptr
    Point OriginOfWindow(WindowId id);
    const Node* ButtonOf(Window& window);

    void Emit(const Node& from, const char* interface, const char* member, const char* detail, int detail1,
              const Reference* child = nullptr);
    void EmitCacheAdd(const Node& node);
    void EmitCacheRemove(const Node& node);
    void Announce(WindowId id, Window& window);

    OriginOf origin_;
    sd_bus* bus_ = nullptr;  // not owned
    std::vector<Slot> tables_;
    std::string uniqueName_;
    bool registered_ = false;
    Reference desktop_;
    int applicationId_ = 0;  // the registry's number for it
    Node application_{this, 0, -1};
    std::map<WindowId, Window> windows_;
    std::deque<WindowId> gone_;  // oldest first
    std::deque<WindowId> presses_;
};

}  // namespace vanishio::atspi
