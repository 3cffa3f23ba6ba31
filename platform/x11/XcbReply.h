#pragma once
// XCB hands each reply over in memory of its own, to be freed by the
// caller, and an error the same way: OwnedReply frees the one, TakeReply
// the other, so that a request refused is simply an answer not had.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vanishio::x11 {

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using OwnedReply = std::unique_ptr<Reply, ReplyFree>;

template <class Reply, class Cookie, class Take>
[[nodiscard]] OwnedReply<Reply> TakeReply(xcb_connection_t* c, Cookie cookie, Take take) {
    xcb_generic_error_t* error = nullptr;
    OwnedReply<Reply> reply(take(c, cookie, &error));
    std::free(error);
    return reply;
}

}  // namespace vanishio::x11
