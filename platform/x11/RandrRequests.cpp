#include "platform/x11/RandrRequests.h"

#include <sys/uio.h>

#include <cstdint>
#include <cstring>

namespace vanishio::x11 {

namespace {

static_assert(sizeof(xcb_randr_get_monitors_reply_t) == 32 && sizeof(xcb_randr_monitor_info_t) == 24,
              "the protocol's sizes");

// `request` after its opcodes and length, which XCB fills in. XCB writes a
// header of its own into the two parts before the ones it is given.
template <class Request>
unsigned Send(xcb_connection_t* c, xcb_extension_t* extension, std::uint8_t opcode, Request& request) {
    static_assert(sizeof(Request) % 4 == 0, "a request is whole 4-byte units");
    iovec parts[3]{};
    parts[2] = {&request, sizeof request};
    const xcb_protocol_request_t protocol{.count = 1, .ext = extension, .opcode = opcode, .isvoid = 0};
    return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

template <class Reply>
OwnedReply<Reply> Take(xcb_connection_t* c, unsigned sequence) {
    return TakeReply<Reply>(c, sequence, [](xcb_connection_t* connection, unsigned asked, xcb_generic_error_t** error) {
        return static_cast<Reply*>(xcb_wait_for_reply(connection, asked, error));
    });
}

}  // namespace

bool ListsMonitors(const xcb_randr_query_version_reply_t* version) {
    if (!version) return false;
    return version->major_version > kMonitorsListedFrom.major ||
           (version->major_version == kMonitorsListedFrom.major && version->minor_version >= kMonitorsListedFrom.minor);
}

void Randr::Prefetch(xcb_connection_t* c) { xcb_prefetch_extension_data(c, &extension_); }

bool Randr::Present(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &extension_);
    return randr && randr->present;
}

unsigned Randr::AskVersion(xcb_connection_t* c, RandrVersion wanted) {
    xcb_randr_query_version_request_t request{};
    request.major_version = wanted.major;
    request.minor_version = wanted.minor;
    return Send(c, &extension_, XCB_RANDR_QUERY_VERSION, request);
}

unsigned Randr::AskMonitors(xcb_connection_t* c, xcb_window_t root) {
    xcb_randr_get_monitors_request_t request{};
    request.window = root;
    request.get_active = 1;
    return Send(c, &extension_, XCB_RANDR_GET_MONITORS, request);
}

OwnedReply<xcb_randr_query_version_reply_t> TakeVersion(xcb_connection_t* c, unsigned sequence) {
    return Take<xcb_randr_query_version_reply_t>(c, sequence);
}

OwnedReply<xcb_randr_get_monitors_reply_t> TakeMonitors(xcb_connection_t* c, unsigned sequence) {
    return Take<xcb_randr_get_monitors_reply_t>(c, sequence);
}

std::vector<Monitor> MonitorsOf(const xcb_randr_get_monitors_reply_t& reply) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&reply);
    const std::size_t end = sizeof reply + std::size_t{reply.length} * 4;
    std::vector<Monitor> monitors;
    std::size_t at = sizeof reply;
    for (std::uint32_t i = 0; i < reply.nMonitors && at + sizeof(xcb_randr_monitor_info_t) <= end; ++i) {
        xcb_randr_monitor_info_t info;
        std::memcpy(&info, bytes + at, sizeof info);
        monitors.push_back({{info.x, info.y, info.width, info.height}, info.primary != 0});
        at += sizeof info + std::size_t{info.nOutput} * 4;
    }
    return monitors;
}

}  // namespace vanishio::x11
