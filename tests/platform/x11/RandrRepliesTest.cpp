// The monitors read from RandR's reply as the server lays it out, without a
// display: each monitor is followed by its outputs, and a reply is read no
// further than its length.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/x11/RandrRequests.h"

namespace vanishio::x11 {
namespace {

struct Listed {
    Monitor monitor;
    std::uint16_t outputs;
};

// A reply of `listed`, saying it has `claimed` monitors, cut to `words`
// 4-byte units after its header where that is given.
std::vector<std::uint32_t> Reply(const std::vector<Listed>& listed, std::uint32_t claimed,
                                 std::optional<std::uint32_t> words = std::nullopt) {
    std::vector<std::uint32_t> reply(sizeof(xcb_randr_get_monitors_reply_t) / 4);
    for (const Listed& l : listed) {
        xcb_randr_monitor_info_t info{};
        info.primary = l.monitor.primary;
        info.nOutput = l.outputs;
        info.x = static_cast<std::int16_t>(l.monitor.area.x);
        info.y = static_cast<std::int16_t>(l.monitor.area.y);
        info.width = static_cast<std::uint16_t>(l.monitor.area.width);
        info.height = static_cast<std::uint16_t>(l.monitor.area.height);
        const std::size_t at = reply.size();
        reply.resize(at + sizeof info / 4);
        std::memcpy(reply.data() + at, &info, sizeof info);
        reply.resize(reply.size() + l.outputs, 0x4242);
    }
    xcb_randr_get_monitors_reply_t header{};
    header.response_type = 1;
    header.nMonitors = claimed;
    header.length = words.value_or(static_cast<std::uint32_t>(reply.size() - sizeof header / 4));
    std::memcpy(reply.data(), &header, sizeof header);
    return reply;
}

TEST(RandrRepliesTest, EachMonitorIsReadAfterTheOutputsOfTheOneBefore) {
    const Monitor left{{0, 0, 1280, 1024}, false}, right{{1280, -200, 1920, 1080}, true},
        third{{-800, 0, 800, 600}, false};
    const struct {
        const char* name;
        std::vector<std::uint32_t> reply;
        std::vector<Monitor> expected;
    } cases[] = {
        {"none", Reply({}, 0), {}},
        {"one with no output", Reply({{left, 0}}, 1), {left}},
        {"three, with outputs between", Reply({{left, 2}, {right, 1}, {third, 3}}, 3), {left, right, third}},
        {"more claimed than sent", Reply({{left, 1}}, 4), {left}},
        {"the second cut short", Reply({{left, 1}, {right, 0}}, 2, 1 + 6 + 3), {left}},
        {"outputs running past the end", Reply({{left, 9}, {right, 0}}, 2, 6 + 4), {left}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> copy = c.reply;
        const auto* reply = reinterpret_cast<const xcb_randr_get_monitors_reply_t*>(copy.data());
        // Only what the length gives is there to read.
        copy.resize(sizeof *reply / 4 + reply->length);
        reply = reinterpret_cast<const xcb_randr_get_monitors_reply_t*>(copy.data());
        EXPECT_EQ(MonitorsOf(*reply), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vanishio::x11
