// The objects' answers, one sd-bus table for each interface over the whole
// tree (a fallback under the accessible objects' path, whose find function
// says which object a path is and whether it has the interface), and the
// events. Numbers of roles, states and coordinate kinds are the protocol's
// (atspi-constants.h).

#include "platform/atspi/AccessibleObjects.h"

#include <atspi/atspi-constants.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/atspi/Protocol.h"

namespace vanishio::atspi {

namespace {

using namespace protocol;

constexpr char kCacheItemFields[] = "(so)(so)(so)iiassusau";
constexpr char kCacheItem[] = "((so)(so)(so)iiassusau)";
constexpr char kCacheItems[] = "a((so)(so)(so)iiassusau)";

// The one thing a button does, as assistive tools name it.
constexpr char kClick[] = "click";

struct RoleName {
    AtspiRole role;
    const char* name;
};

RoleName RoleOf(WindowRole role) {
    switch (role) {
    case WindowRole::Frame: return {ATSPI_ROLE_FRAME, "frame"};
    case WindowRole::Dialog: return {ATSPI_ROLE_DIALOG, "dialog"};
    case WindowRole::Alert: return {ATSPI_ROLE_ALERT, "alert"};
    }
    return {ATSPI_ROLE_FRAME, "frame"};
}

RoleName RoleOf(PartRole role) {
    switch (role) {
    case PartRole::Text: return {ATSPI_ROLE_LABEL, "label"};
    case PartRole::Picture: return {ATSPI_ROLE_IMAGE, "image"};
    case PartRole::Button: return {ATSPI_ROLE_PUSH_BUTTON, "push button"};
    }
    return {ATSPI_ROLE_LABEL, "label"};
}

// A state set as the protocol sends it: two 32-bit words.
struct States {
    std::array<std::uint32_t, 2> words{};
    void Set(AtspiStateType state) {
        const auto bit = static_cast<unsigned>(state);
        words[bit / 32] |= 1u << (bit % 32);
    }
};

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// The handlers, each reached through sd-bus with the object it was asked of.
struct Calls {
    using Node = AccessibleObjects::Node;
    static Node& NodeOf(void* userdata) { return *static_cast<Node*>(userdata); }

    // ---- What an object is ----

    static RoleName Role(const Node& node) {
        if (node.window == 0) return {ATSPI_ROLE_APPLICATION, "application"};
        if (node.part < 0) return RoleOf(node.objects->WindowOf(node)->description.role);
        return RoleOf(node.objects->PartOf(node)->role);
    }

    static std::string Name(const Node& node) {
        if (node.window == 0) return "vanishio";
        if (node.part < 0) return node.objects->WindowOf(node)->description.name;
        return node.objects->PartOf(node)->name;
    }

    static std::string Description(const Node& node) {
        if (node.window == 0 || node.part >= 0) return {};
        return node.objects->WindowOf(node)->description.description;
    }

    static States StatesOf(const Node& node) {
        States states;
        if (node.window == 0) return states;
        const auto* window = node.objects->WindowOf(node);
        states.Set(ATSPI_STATE_ENABLED);
        states.Set(ATSPI_STATE_SENSITIVE);
        if (window->shown && !window->gone) {
            states.Set(ATSPI_STATE_SHOWING);
            states.Set(ATSPI_STATE_VISIBLE);
        }
        if (node.part < 0) {
            if (window->active) states.Set(ATSPI_STATE_ACTIVE);
        } else if (node.objects->PartOf(node)->role == PartRole::Button) {
            states.Set(ATSPI_STATE_FOCUSABLE);
            if (window->active) states.Set(ATSPI_STATE_FOCUSED);
        }
        return states;
    }

    static std::vector<const char*> Interfaces(const Node& node) {
        if (node.window == 0) return {kAccessible, kApplication};
        if (node.part < 0) return {kAccessible, kComponent};
        switch (node.objects->PartOf(node)->role) {
        case PartRole::Text: return {kAccessible, kComponent, kText};
        case PartRole::Picture: return {kAccessible, kComponent, kImage};
        case PartRole::Button: return {kAccessible, kComponent, kAction};
        }
        return {kAccessible};
    }

    static bool Has(const Node& node, const char* interface) {
        const auto offered = Interfaces(node);
        return std::ranges::any_of(offered, [&](const char* i) { return std::strcmp(i, interface) == 0; });
    }

    static Reference ParentOf(const Node& node) {
        AccessibleObjects& o = *node.objects;
        if (node.window == 0) return o.desktop_.name.empty() ? o.NullReference() : o.desktop_;
        if (node.part < 0) return o.ReferenceOf(o.application_);
        return o.ReferenceOf(o.WindowOf(node)->nodes[0]);
    }

    // The box in the kind of coordinates asked for: the screen's, the
    // window's, or the parent's (for a part, its window's).
    static Rect Extents(const Node& node, std::uint32_t coordinates) {
        AccessibleObjects& o = *node.objects;
        if (node.window == 0) return {};
        auto* window = o.WindowOf(node);
        Rect box = node.part < 0 ? Rect{0, 0, window->width, window->height} : o.PartOf(node)->box;
        const bool onScreen =
            coordinates == ATSPI_COORD_TYPE_SCREEN || (node.part < 0 && coordinates != ATSPI_COORD_TYPE_WINDOW);
        if (onScreen) {
            const Point origin = o.OriginOfWindow(node.window);
            box.x += origin.x;
            box.y += origin.y;
        }
        return box;
    }

    // ---- Writing ----

    static int AppendReference(sd_bus_message* m, const Reference& r) {
        return sd_bus_message_append(m, "(so)", r.name.c_str(), r.path.c_str());
    }

    static int AppendStates(sd_bus_message* m, const States& s) {
        return sd_bus_message_append(m, "au", 2, s.words[0], s.words[1]);
    }

    static int AppendCacheItem(sd_bus_message* m, const Node& node) {
        AccessibleObjects& o = *node.objects;
        int r = sd_bus_message_open_container(m, 'r', kCacheItemFields);
        if (r >= 0) r = AppendReference(m, o.ReferenceOf(node));
        if (r >= 0) r = AppendReference(m, o.ReferenceOf(o.application_));
        if (r >= 0) r = AppendReference(m, ParentOf(node));
        if (r >= 0)
            r = sd_bus_message_append(m, "ii", o.IndexInParent(node), static_cast<int>(o.ChildrenOf(node).size()));
        if (r >= 0) r = sd_bus_message_open_container(m, 'a', "s");
        for (const char* i : Interfaces(node))
            if (r >= 0) r = sd_bus_message_append(m, "s", i);
        if (r >= 0) r = sd_bus_message_close_container(m);
        if (r >= 0)
            r = sd_bus_message_append(m, "sus", Name(node).c_str(), static_cast<std::uint32_t>(Role(node).role),
                                      Description(node).c_str());
        if (r >= 0) r = AppendStates(m, StatesOf(node));
        if (r >= 0) r = sd_bus_message_close_container(m);
        return r;
    }

    static int Reply(sd_bus_message* call, const std::function<int(sd_bus_message*)>& fill) {
        sd_bus_message* raw = nullptr;
        int r = sd_bus_message_new_method_return(call, &raw);
        if (r < 0) return r;
        Message reply(raw);
        r = fill(reply.get());
        if (r < 0) return r;
        return sd_bus_send(nullptr, reply.get(), nullptr);
    }

    // ---- Finding objects ----

    static int FindWith(const char* interface, const char* path, void* userdata, void** found) {
        auto* objects = static_cast<AccessibleObjects*>(userdata);
        Node* node = objects->Find(path);
        if (!node || !Has(*node, interface)) return 0;
        *found = node;
        return 1;
    }
    template <const char* Interface>
    static int Find(sd_bus*, const char* path, const char*, void* userdata, void** found, sd_bus_error*) {
        return FindWith(Interface, path, userdata, found);
    }

    // ---- Accessible ----

    static int NameProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                            sd_bus_error*) {
        return sd_bus_message_append(reply, "s", Name(NodeOf(userdata)).c_str());
    }
    static int DescriptionProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                                   void* userdata, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", Description(NodeOf(userdata)).c_str());
    }
    static int ParentProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                              sd_bus_error*) {
        return AppendReference(reply, ParentOf(NodeOf(userdata)));
    }
    static int ChildCountProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                                  sd_bus_error*) {
        Node& node = NodeOf(userdata);
        return sd_bus_message_append(reply, "i", static_cast<int>(node.objects->ChildrenOf(node).size()));
    }
    static int EmptyString(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                           sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "");
    }

    static int GetChildAtIndex(sd_bus_message* m, void* userdata, sd_bus_error*) {
        Node& node = NodeOf(userdata);
        int index = -1;
        if (const int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
        const auto children = node.objects->ChildrenOf(node);
        const Reference child = index >= 0 && static_cast<std::size_t>(index) < children.size()
                                    ? node.objects->ReferenceOf(*children[static_cast<std::size_t>(index)])
                                    : node.objects->NullReference();
        return Reply(m, [&](sd_bus_message* reply) { return AppendReference(reply, child); });
    }
    static int GetChildren(sd_bus_message* m, void* userdata, sd_bus_error*) {
        Node& node = NodeOf(userdata);
        return Reply(m, [&](sd_bus_message* reply) {
            int r = sd_bus_message_open_container(reply, 'a', "(so)");
            for (const Node* child : node.objects->ChildrenOf(node))
                if (r >= 0) r = AppendReference(reply, node.objects->ReferenceOf(*child));
            return r < 0 ? r : sd_bus_message_close_container(reply);
        });
    }
    static int GetIndexInParent(sd_bus_message* m, void* userdata, sd_bus_error*) {
        Node& node = NodeOf(userdata);
        return sd_bus_reply_method_return(m, "i", node.objects->IndexInParent(node));
    }
    static int GetRelationSet(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "a(ua(so))", 0);
    }
    static int GetRole(sd_bus_message* m, void* userdata, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(Role(NodeOf(userdata)).role));
    }
    static int GetRoleName(sd_bus_message* m, void* userdata, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", Role(NodeOf(userdata)).name);
    }
    static int GetState(sd_bus_message* m, void* userdata, sd_bus_error*) {
        return Reply(m, [&](sd_bus_message* reply) { return AppendStates(reply, StatesOf(NodeOf(userdata))); });
    }
    static int GetAttributes(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "a{ss}", 1, "toolkit", "vanishio");
    }
    static int GetApplication(sd_bus_message* m, void* userdata, sd_bus_error*) {
        AccessibleObjects& o = *NodeOf(userdata).objects;
        return Reply(m, [&](sd_bus_message* reply) { return AppendReference(reply, o.ReferenceOf(o.application_)); });
    }
    static int GetInterfaces(sd_bus_message* m, void* userdata, sd_bus_error*) {
        return Reply(m, [&](sd_bus_message* reply) {
            int r = sd_bus_message_open_container(reply, 'a', "s");
            for (const char* i : Interfaces(NodeOf(userdata)))
                if (r >= 0) r = sd_bus_message_append(reply, "s", i);
            return r < 0 ? r : sd_bus_message_close_container(reply);
        });
    }

    // ---- Application ----

    static int ToolkitName(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                           sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "vanishio");
    }
    static int Version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "1.0");
    }
    static int AtspiVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                            sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "2.1");
    }
    static int IdProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                          sd_bus_error*) {
        return sd_bus_message_append(reply, "i", NodeOf(userdata).objects->applicationId_);
    }
    static int SetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata,
                     sd_bus_error*) {
        return sd_bus_message_read(value, "i", &NodeOf(userdata).objects->applicationId_);
    }
    static int GetLocale(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "s", "C"); }
    // No bus of its own beside the accessibility bus.
    static int GetApplicationBusAddress(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", "");
    }

    // ---- Component ----

    static std::uint32_t ReadCoordinates(sd_bus_message* m) {
        std::uint32_t coordinates = ATSPI_COORD_TYPE_SCREEN;
        (void)sd_bus_message_read(m, "u", &coordinates);
        return coordinates;
    }
    static int Contains(sd_bus_message* m, void* userdata, sd_bus_error*) {
        int x = 0, y = 0;
        if (const int r = sd_bus_message_read(m, "ii", &x, &y); r < 0) return r;
        const Rect box = Extents(NodeOf(userdata), ReadCoordinates(m));
        return sd_bus_reply_method_return(m, "b", box.Contains(x, y));
    }
    static int GetAccessibleAtPoint(sd_bus_message* m, void* userdata, sd_bus_error*) {
        Node& node = NodeOf(userdata);
        int x = 0, y = 0;
        if (const int r = sd_bus_message_read(m, "ii", &x, &y); r < 0) return r;
        const std::uint32_t coordinates = ReadCoordinates(m);
        Reference at = node.objects->NullReference();
        for (const Node* child : node.objects->ChildrenOf(node)) {
            const Rect box = Extents(*child, coordinates);
            if (box.Contains(x, y)) {
                at = node.objects->ReferenceOf(*child);
                break;
            }
        }
        return Reply(m, [&](sd_bus_message* reply) { return AppendReference(reply, at); });
    }
    static int GetExtents(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const Rect b = Extents(NodeOf(userdata), ReadCoordinates(m));
        return Reply(m, [&](sd_bus_message* reply) {
            return sd_bus_message_append(reply, "(iiii)", b.x, b.y, b.width, b.height);
        });
    }
    static int GetPosition(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const Rect b = Extents(NodeOf(userdata), ReadCoordinates(m));
        return sd_bus_reply_method_return(m, "ii", b.x, b.y);
    }
    static int GetSize(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const Rect b = Extents(NodeOf(userdata), ATSPI_COORD_TYPE_WINDOW);
        return sd_bus_reply_method_return(m, "ii", b.width, b.height);
    }
    static int GetLayer(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const bool window = NodeOf(userdata).part < 0;
        return sd_bus_reply_method_return(m, "u",
                                          static_cast<std::uint32_t>(window ? ATSPI_LAYER_WINDOW : ATSPI_LAYER_WIDGET));
    }
    static int GetMDIZOrder(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "n", static_cast<std::int16_t>(0));
    }
    static int GrabFocus(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "b", 0); }
    static int GetAlpha(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "d", 1.0); }

    // ---- Text: a label's caption, as stored ----

    static const std::string& TextOf(void* userdata) {
        Node& node = NodeOf(userdata);
        return node.objects->PartOf(node)->name;
    }
    static int CharacterCount(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                              sd_bus_error*) {
        return sd_bus_message_append(reply, "i", static_cast<int>(TextOf(userdata).size()));
    }
    static int CaretOffset(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                           sd_bus_error*) {
        return sd_bus_message_append(reply, "i", 0);
    }
    // [start, end) of `text`, end -1 (or past it) meaning its end.
    static std::string Range(const std::string& text, int start, int end) {
        const int size = static_cast<int>(text.size());
        if (end < 0 || end > size) end = size;
        start = std::clamp(start, 0, end);
        return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    }
    static int GetText(sd_bus_message* m, void* userdata, sd_bus_error*) {
        int start = 0, end = -1;
        if (const int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
        return sd_bus_reply_method_return(m, "s", Range(TextOf(userdata), start, end).c_str());
    }
    static int GetCharacterAtOffset(sd_bus_message* m, void* userdata, sd_bus_error*) {
        int offset = 0;
        if (const int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
        const std::string& text = TextOf(userdata);
        const int c = offset >= 0 && offset < static_cast<int>(text.size())
                          ? static_cast<unsigned char>(text[static_cast<std::size_t>(offset)])
                          : 0;
        return sd_bus_reply_method_return(m, "i", c);
    }
    // The character or the word at `offset`; for anything larger (sentence,
    // line, paragraph) the whole caption, which is one paragraph.
    static int TextAt(sd_bus_message* m, void* userdata, bool character, bool word) {
        int offset = 0;
        if (const int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
        const std::string& text = TextOf(userdata);
        const int size = static_cast<int>(text.size());
        int start = 0, end = size;
        if (offset < 0 || offset >= size) {
            start = end = std::clamp(offset, 0, size);
        } else if (character) {
            start = offset;
            end = offset + 1;
        } else if (word) {
            start = offset;
            while (start > 0 && text[static_cast<std::size_t>(start - 1)] != ' ') --start;
            end = offset;
            while (end < size && text[static_cast<std::size_t>(end)] != ' ') ++end;
            while (end < size && text[static_cast<std::size_t>(end)] == ' ') ++end;
        }
        return sd_bus_reply_method_return(m, "sii", Range(text, start, end).c_str(), start, end);
    }
    static int GetTextAtOffset(sd_bus_message* m, void* userdata, sd_bus_error*) {
        int offset = 0;
        std::uint32_t boundary = 0;
        if (const int r = sd_bus_message_read(m, "iu", &offset, &boundary); r < 0) return r;
        sd_bus_message_rewind(m, true);
        const bool word = boundary == ATSPI_TEXT_BOUNDARY_WORD_START || boundary == ATSPI_TEXT_BOUNDARY_WORD_END;
        return TextAt(m, userdata, boundary == ATSPI_TEXT_BOUNDARY_CHAR, word);
    }
    static int GetStringAtOffset(sd_bus_message* m, void* userdata, sd_bus_error*) {
        int offset = 0;
        std::uint32_t granularity = 0;
        if (const int r = sd_bus_message_read(m, "iu", &offset, &granularity); r < 0) return r;
        sd_bus_message_rewind(m, true);
        return TextAt(m, userdata, granularity == ATSPI_TEXT_GRANULARITY_CHAR,
                      granularity == ATSPI_TEXT_GRANULARITY_WORD);
    }
    static int GetNSelections(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "i", 0); }
    static int GetSelection(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "ii", 0, 0);
    }
    static int GetAttributesAt(sd_bus_message* m, void* userdata, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "a{ss}ii", 0, 0, static_cast<int>(TextOf(userdata).size()));
    }
    static int GetDefaultAttributes(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "a{ss}", 0);
    }
    static int GetCharacterExtents(sd_bus_message* m, void* userdata, sd_bus_error*) {
        int offset = 0;
        if (const int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
        const Rect b = Extents(NodeOf(userdata), ReadCoordinates(m));
        return sd_bus_reply_method_return(m, "iiii", b.x, b.y, b.width, b.height);
    }
    static int GetRangeExtents(sd_bus_message* m, void* userdata, sd_bus_error*) {
        int start = 0, end = 0;
        if (const int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
        const Rect b = Extents(NodeOf(userdata), ReadCoordinates(m));
        return sd_bus_reply_method_return(m, "iiii", b.x, b.y, b.width, b.height);
    }

    // ---- Image ----

    static int ImageDescription(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                                sd_bus_error*) {
        return sd_bus_message_append(reply, "s", Name(NodeOf(userdata)).c_str());
    }
    static int GetImageExtents(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const Rect b = Extents(NodeOf(userdata), ReadCoordinates(m));
        return sd_bus_reply_method_return(m, "iiii", b.x, b.y, b.width, b.height);
    }
    static int GetImagePosition(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const Rect b = Extents(NodeOf(userdata), ReadCoordinates(m));
        return sd_bus_reply_method_return(m, "ii", b.x, b.y);
    }
    static int GetImageSize(sd_bus_message* m, void* userdata, sd_bus_error*) {
        const Rect b = Extents(NodeOf(userdata), ATSPI_COORD_TYPE_WINDOW);
        return sd_bus_reply_method_return(m, "ii", b.width, b.height);
    }

    // ---- Action: the button's one action ----

    static int NActions(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
        return sd_bus_message_append(reply, "i", 1);
    }
    static int ActionText(sd_bus_message* m, const char* text) {
        int index = 0;
        if (const int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
        return sd_bus_reply_method_return(m, "s", index == 0 ? text : "");
    }
    static int GetActionName(sd_bus_message* m, void*, sd_bus_error*) { return ActionText(m, kClick); }
    static int GetActionDescription(sd_bus_message* m, void*, sd_bus_error*) {
        return ActionText(m, "Presses the button");
    }
    static int GetKeyBinding(sd_bus_message* m, void*, sd_bus_error*) { return ActionText(m, ""); }
    static int GetActions(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "a(sss)", 1, kClick, "Presses the button", "");
    }
    static int DoAction(sd_bus_message* m, void* userdata, sd_bus_error*) {
        Node& node = NodeOf(userdata);
        int index = 0;
        if (const int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
        const auto* window = node.objects->WindowOf(node);
        const bool done = index == 0 && window->shown && !window->gone;
        if (done) node.objects->presses_.push_back(node.window);
        return sd_bus_reply_method_return(m, "b", done);
    }

    // ---- Cache: every object at once ----

    static int GetItems(sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto& o = *static_cast<AccessibleObjects*>(userdata);
        return Reply(m, [&](sd_bus_message* reply) {
            int r = sd_bus_message_open_container(reply, 'a', kCacheItem);
            std::vector<Node*> all{&o.application_};
            for (auto& [id, window] : o.windows_)
                if (window.shown && !window.gone)
                    for (Node& n : window.nodes) all.push_back(&n);
            for (Node* node : all)
                if (r >= 0) r = AppendCacheItem(reply, *node);
            return r < 0 ? r : sd_bus_message_close_container(reply);
        });
    }
};

namespace {

constexpr auto kUnprivileged = SD_BUS_VTABLE_UNPRIVILEGED;

const sd_bus_vtable kAccessibleTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", Calls::NameProperty, 0, 0),
    SD_BUS_PROPERTY("Description", "s", Calls::DescriptionProperty, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", Calls::ParentProperty, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", Calls::ChildCountProperty, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", Calls::EmptyString, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", Calls::EmptyString, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", Calls::GetChildAtIndex, kUnprivileged),
    SD_BUS_METHOD("GetChildren", "", "a(so)", Calls::GetChildren, kUnprivileged),
    SD_BUS_METHOD("GetIndexInParent", "", "i", Calls::GetIndexInParent, kUnprivileged),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", Calls::GetRelationSet, kUnprivileged),
    SD_BUS_METHOD("GetRole", "", "u", Calls::GetRole, kUnprivileged),
    SD_BUS_METHOD("GetRoleName", "", "s", Calls::GetRoleName, kUnprivileged),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", Calls::GetRoleName, kUnprivileged),
    SD_BUS_METHOD("GetState", "", "au", Calls::GetState, kUnprivileged),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", Calls::GetAttributes, kUnprivileged),
    SD_BUS_METHOD("GetApplication", "", "(so)", Calls::GetApplication, kUnprivileged),
    SD_BUS_METHOD("GetInterfaces", "", "as", Calls::GetInterfaces, kUnprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kApplicationTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", Calls::ToolkitName, 0, 0),
    SD_BUS_PROPERTY("Version", "s", Calls::Version, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", Calls::AtspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", Calls::IdProperty, Calls::SetId, 0, kUnprivileged),
    SD_BUS_METHOD("GetLocale", "u", "s", Calls::GetLocale, kUnprivileged),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", Calls::GetApplicationBusAddress, kUnprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kComponentTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", Calls::Contains, kUnprivileged),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", Calls::GetAccessibleAtPoint, kUnprivileged),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", Calls::GetExtents, kUnprivileged),
    SD_BUS_METHOD("GetPosition", "u", "ii", Calls::GetPosition, kUnprivileged),
    SD_BUS_METHOD("GetSize", "", "ii", Calls::GetSize, kUnprivileged),
    SD_BUS_METHOD("GetLayer", "", "u", Calls::GetLayer, kUnprivileged),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", Calls::GetMDIZOrder, kUnprivileged),
    SD_BUS_METHOD("GrabFocus", "", "b", Calls::GrabFocus, kUnprivileged),
    SD_BUS_METHOD("GetAlpha", "", "d", Calls::GetAlpha, kUnprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kTextTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", Calls::CharacterCount, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", Calls::CaretOffset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", Calls::GetText, kUnprivileged),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", Calls::GetCharacterAtOffset, kUnprivileged),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", Calls::GetTextAtOffset, kUnprivileged),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", Calls::GetStringAtOffset, kUnprivileged),
    SD_BUS_METHOD("GetNSelections", "", "i", Calls::GetNSelections, kUnprivileged),
    SD_BUS_METHOD("GetSelection", "i", "ii", Calls::GetSelection, kUnprivileged),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", Calls::GetAttributesAt, kUnprivileged),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", Calls::GetAttributesAt, kUnprivileged),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", Calls::GetDefaultAttributes, kUnprivileged),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", Calls::GetDefaultAttributes, kUnprivileged),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", Calls::GetCharacterExtents, kUnprivileged),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", Calls::GetRangeExtents, kUnprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kImageTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ImageDescription", "s", Calls::ImageDescription, 0, 0),
    SD_BUS_PROPERTY("ImageLocale", "s", Calls::EmptyString, 0, 0),
    SD_BUS_METHOD("GetImageExtents", "u", "(iiii)", Calls::GetImageExtents, kUnprivileged),
    SD_BUS_METHOD("GetImagePosition", "u", "ii", Calls::GetImagePosition, kUnprivileged),
    SD_BUS_METHOD("GetImageSize", "", "ii", Calls::GetImageSize, kUnprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kActionTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", Calls::NActions, 0, 0),
    SD_BUS_METHOD("GetName", "i", "s", Calls::GetActionName, kUnprivileged),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", Calls::GetActionName, kUnprivileged),
    SD_BUS_METHOD("GetDescription", "i", "s", Calls::GetActionDescription, kUnprivileged),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", Calls::GetKeyBinding, kUnprivileged),
    SD_BUS_METHOD("GetActions", "", "a(sss)", Calls::GetActions, kUnprivileged),
    SD_BUS_METHOD("DoAction", "i", "b", Calls::DoAction, kUnprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kCacheTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", kCacheItems, Calls::GetItems, kUnprivileged),
    SD_BUS_VTABLE_END,
};

}  // namespace

AccessibleObjects::AccessibleObjects(OriginOf origin) : origin_(std::move(origin)) {}

bool AccessibleObjects::Publish(sd_bus* bus) {
    Withdraw();
    struct Table {
        const char* interface;
        const sd_bus_vtable* vtable;
        sd_bus_object_find_t find;
    } const tables[] = {
        {kAccessible, kAccessibleTable, Calls::Find<kAccessible>},
        {kApplication, kApplicationTable, Calls::Find<kApplication>},
        {kComponent, kComponentTable, Calls::Find<kComponent>},
        {kText, kTextTable, Calls::Find<kText>},
        {kImage, kImageTable, Calls::Find<kImage>},
        {kAction, kActionTable, Calls::Find<kAction>},
    };
    for (const Table& t : tables) {
        sd_bus_slot* slot = nullptr;
        if (sd_bus_add_fallback_vtable(bus, &slot, kObjectsPath, t.interface, t.vtable, t.find, this) < 0) {
            tables_.clear();
            return false;
        }
        tables_.emplace_back(slot);
    }
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object_vtable(bus, &slot, kCachePath, kCache, kCacheTable, this) < 0) {
        tables_.clear();
        return false;
    }
    tables_.emplace_back(slot);
    bus_ = bus;
    return true;
}

void AccessibleObjects::Connected(std::string uniqueName) { uniqueName_ = std::move(uniqueName); }

void AccessibleObjects::Registered(Reference desktop) {
    desktop_ = std::move(desktop);
    registered_ = true;
    // Also after the registry restarted: its listeners are new.
    for (auto& [id, window] : windows_)
        if (window.shown && !window.gone) Announce(id, window);
}

void AccessibleObjects::Withdraw() {
    tables_.clear();
    bus_ = nullptr;
    registered_ = false;
    uniqueName_.clear();
    desktop_ = {};
    presses_.clear();
}

// ---- The windows ----------------------------------------------------------

void AccessibleObjects::Add(WindowId id, const WindowDescription& description, int width, int height) {
    Window window;
    window.description = description;
    window.width = width;
    window.height = height;
    window.nodes.push_back({this, id, -1});
    for (std::size_t i = 0; i < description.parts.size(); ++i) window.nodes.push_back({this, id, static_cast<int>(i)});
    windows_.insert_or_assign(id, std::move(window));
}

void AccessibleObjects::Show(WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second.shown) return;
    it->second.shown = true;
    if (Announcing()) Announce(id, it->second);
}

// A window shown: into the cache, then the application's new child, then
// the window's own word.
void AccessibleObjects::Announce(WindowId id, Window& window) {
    for (const Node& node : window.nodes) EmitCacheAdd(node);
    const Reference child = ReferenceOf(window.nodes[0]);
    Emit(application_, kObjectEvents, "ChildrenChanged", "add", IndexInParent(window.nodes[0]), &child);
    Emit(window.nodes[0], kWindowEvents, "Create", "", 0);
    if (window.active) {
        window.active = false;
        SetActive(id, true);
    }
}

void AccessibleObjects::SetActive(WindowId id, bool active) {
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second.gone || it->second.active == active) return;
    Window& window = it->second;
    window.active = active;
    if (!Announcing() || !window.shown) return;
    const Node& self = window.nodes[0];
    const Node* button = ButtonOf(window);
    if (active) {
        Emit(self, kWindowEvents, "Activate", "", 0);
        Emit(self, kObjectEvents, "StateChanged", "active", 1);
        if (button) Emit(*button, kObjectEvents, "StateChanged", "focused", 1);
    } else {
        if (button) Emit(*button, kObjectEvents, "StateChanged", "focused", 0);
        Emit(self, kObjectEvents, "StateChanged", "active", 0);
        Emit(self, kWindowEvents, "Deactivate", "", 0);
    }
}

void AccessibleObjects::Remove(WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end() || it->second.gone) return;
    Window& window = it->second;
    SetActive(id, false);
    const bool wasShown = window.shown;
    const int index = IndexInParent(window.nodes[0]);
    window.origin = OriginOfWindow(id);
    window.gone = true;
    std::erase(presses_, id);
    if (Announcing() && wasShown) {
        const Reference child = ReferenceOf(window.nodes[0]);
        Emit(window.nodes[0], kWindowEvents, "Destroy", "", 0);
        Emit(application_, kObjectEvents, "ChildrenChanged", "remove", index, &child);
        for (const Node& node : window.nodes) EmitCacheRemove(node);
    }
    // Kept a while for the tools that ask about it now.
    constexpr std::size_t kGoneKept = 4;
    gone_.push_back(id);
    while (gone_.size() > kGoneKept) {
        windows_.erase(gone_.front());
        gone_.pop_front();
    }
}

std::optional<WindowId> AccessibleObjects::TakePress() {
    if (presses_.empty()) return std::nullopt;
    const WindowId id = presses_.front();
    presses_.pop_front();
    return id;
}

// ---- Finding and naming objects -------------------------------------------

AccessibleObjects::Window* AccessibleObjects::WindowOf(const Node& node) {
    auto it = windows_.find(node.window);
    return it == windows_.end() ? nullptr : &it->second;
}

const WindowPart* AccessibleObjects::PartOf(const Node& node) {
    Window* window = WindowOf(node);
    return &window->description.parts[static_cast<std::size_t>(node.part)];
}

std::string AccessibleObjects::PathOf(const Node& node) const {
    if (node.window == 0) return kRootPath;
    std::string path = std::string(kObjectsPath) + "/" + std::to_string(node.window);
    if (node.part >= 0) path += "/" + std::to_string(node.part);
    return path;
}

Reference AccessibleObjects::ReferenceOf(const Node& node) const { return {uniqueName_, PathOf(node)}; }

Reference AccessibleObjects::NullReference() const { return {uniqueName_, kNullPath}; }

// Paths are the root, "<window>" and "<window>/<part>" under the objects' path.
AccessibleObjects::Node* AccessibleObjects::Find(const char* path) {
    std::string_view rest(path);
    if (rest == kRootPath) return &application_;
    const std::string_view prefix = kObjectsPath;
    if (!rest.starts_with(prefix) || rest.size() <= prefix.size() + 1 || rest[prefix.size()] != '/') return nullptr;
    rest.remove_prefix(prefix.size() + 1);
    const auto slash = rest.find('/');
    const auto window = Number(rest.substr(0, slash));
    if (!window || *window == 0) return nullptr;
    auto it = windows_.find(static_cast<WindowId>(*window));
    if (it == windows_.end()) return nullptr;
    if (slash == std::string_view::npos) return &it->second.nodes[0];
    const auto part = Number(rest.substr(slash + 1));
    if (!part || static_cast<std::size_t>(*part) + 1 >= it->second.nodes.size()) return nullptr;
    return &it->second.nodes[static_cast<std::size_t>(*part) + 1];
}

std::vector<const AccessibleObjects::Node*> AccessibleObjects::ChildrenOf(const Node& node) {
    std::vector<const Node*> children;
    if (node.window == 0) {
        for (const auto& [id, window] : windows_)
            if (window.shown && !window.gone) children.push_back(&window.nodes[0]);
    } else if (node.part < 0) {
        const Window* window = WindowOf(node);
        for (std::size_t i = 1; i < window->nodes.size(); ++i) children.push_back(&window->nodes[i]);
    }
    return children;
}

int AccessibleObjects::IndexInParent(const Node& node) {
    if (node.window == 0) return -1;
    if (node.part >= 0) return node.part;
    int index = 0;
    for (const auto& [id, window] : windows_) {
        if (id == node.window) return index;
        if (window.shown && !window.gone) ++index;
    }
    return -1;
}

const AccessibleObjects::Node* AccessibleObjects::ButtonOf(Window& window) {
    for (std::size_t i = 0; i < window.description.parts.size(); ++i)
        if (window.description.parts[i].role == PartRole::Button) return &window.nodes[i + 1];
    return nullptr;
}

Point AccessibleObjects::OriginOfWindow(WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return {};
    if (!it->second.gone && origin_)
        if (const auto origin = origin_(id)) it->second.origin = *origin;
    return it->second.origin;
}

// ---- Events ---------------------------------------------------------------

// An event: its kind's detail, two numbers, and a value (the child for
// children-changed, the window's name for a window's event, else 0).
void AccessibleObjects::Emit(const Node& from, const char* interface, const char* member, const char* detail,
                             int detail1, const Reference* child) {
    sd_bus_message* raw = nullptr;
    const std::string path = PathOf(from);
    if (sd_bus_message_new_signal(bus_, &raw, path.c_str(), interface, member) < 0) return;
    Message signal(raw);
    int r = sd_bus_message_append(signal.get(), "sii", detail, detail1, 0);
    if (r >= 0 && child) {
        r = sd_bus_message_append(signal.get(), "v", "(so)", child->name.c_str(), child->path.c_str());
    } else if (r >= 0 && std::strcmp(interface, kWindowEvents) == 0) {
        r = sd_bus_message_append(signal.get(), "v", "s", Calls::Name(from).c_str());
    } else if (r >= 0) {
        r = sd_bus_message_append(signal.get(), "v", "i", 0);
    }
    if (r >= 0) r = sd_bus_message_append(signal.get(), "a{sv}", 0);
    if (r >= 0) (void)sd_bus_send(bus_, signal.get(), nullptr);
}

void AccessibleObjects::EmitCacheAdd(const Node& node) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_signal(bus_, &raw, kCachePath, kCache, "AddAccessible") < 0) return;
    Message signal(raw);
    if (Calls::AppendCacheItem(signal.get(), node) >= 0) (void)sd_bus_send(bus_, signal.get(), nullptr);
}

void AccessibleObjects::EmitCacheRemove(const Node& node) {
    const Reference r = ReferenceOf(node);
    (void)sd_bus_emit_signal(bus_, kCachePath, kCache, "RemoveAccessible", "(so)", r.name.c_str(), r.path.c_str());
}

}  // namespace vanishio::atspi
