// The "remove" message of startup notification, checked without a display:
// its text for ids a launcher (or anyone who sets DESKTOP_STARTUP_ID) may
// give, read back as a receiver reads it, and its pieces.

#include <gtest/gtest.h>

#include <map>

#include "platform/x11/StartupNotification.h"

namespace vanishio::x11 {
namespace {

// A receiver's reading: "type:" then key=value pairs apart by spaces; a
// value may be quoted, and a backslash takes the next character as it is.
std::pair<std::string, std::map<std::string, std::string>> Read(std::string_view message) {
    const std::size_t colon = message.find(':');
    std::map<std::string, std::string> pairs;
    std::size_t i = colon + 1;
    while (i < message.size()) {
        while (i < message.size() && message[i] == ' ') ++i;
        if (i == message.size()) break;
        std::string key, value;
        while (i < message.size() && message[i] != '=') key += message[i++];
        ++i;
        bool quoted = false;
        for (; i < message.size(); ++i) {
            const char c = message[i];
            if (c == '\\' && i + 1 < message.size()) value += message[++i];
            else if (c == '"') quoted = !quoted;
            else if (c == ' ' && !quoted) break;
            else value += c;
        }
        pairs[key] = value;
    }
    return {std::string(message.substr(0, colon)), pairs};
}

TEST(StartupNotificationTest, TheIdIsQuotedSoNoIdCanChangeTheMessage) {
    const struct {
        const char* id;
        const char* message;
    } cases[] = {
        {"launcher-4711-host-vanishio-0_TIME123", R"(remove: ID="launcher-4711-host-vanishio-0_TIME123")"},
        {"with space", R"(remove: ID="with space")"},
        {R"(a" ID=forged)", R"(remove: ID="a\" ID=forged")"},
        {R"(back\slash)", R"(remove: ID="back\\slash")"},
        {R"(ends in a backslash\)", R"(remove: ID="ends in a backslash\\")"},
        {R"(\")", R"(remove: ID="\\\"")"},
        {"K\xC3\xA4rtchen", "remove: ID=\"K\xC3\xA4rtchen\""},
        {"new\nline", "remove: ID=\"new\nline\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string message = StartupRemoveMessage(c.id);
        EXPECT_EQ(message, c.message);
        const auto [type, pairs] = Read(message);
        EXPECT_EQ(type, "remove");
        EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"ID", c.id}}));
    }
}

TEST(StartupNotificationTest, TheMessageGoesInTwentyBytePiecesEndedByANul) {
    for (const std::size_t length : {0, 1, 19, 20, 21, 39, 40, 41, 200}) {
        SCOPED_TRACE(length);
        std::string message(length, 'x');
        for (std::size_t i = 0; i < length; ++i) message[i] = static_cast<char>('a' + i % 26);
        const auto pieces = StartupMessagePieces(message);
        EXPECT_EQ(pieces.size(), length / 20 + 1);
        std::string joined;
        for (const auto& piece : pieces) joined.append(piece.data(), piece.size());
        EXPECT_EQ(joined.substr(0, length), message);
        EXPECT_EQ(joined.find_first_not_of('\0', length), std::string::npos) << "padded with NULs";
    }
}

}  // namespace
}  // namespace vanishio::x11
