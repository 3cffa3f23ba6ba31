#include "platform/sound/SoundTheme.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace vanishio {
namespace {

namespace fs = std::filesystem;

// Two sound folders, the user's and the system's, with a theme laid out as
// the freedesktop theme is, and a few sounds where the user's take over.
class ThemeFolders : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root_);
        for (const fs::path& folder : folders_) {
            fs::create_directories(folder / "freedesktop/stereo");
            std::ofstream(folder / "freedesktop/index.theme")
                << "[Sound Theme]\nName=Default\nDirectories=stereo,surround\n\n[stereo]\nOutputProfile=stereo\n\n"
                   "[surround]\nOutputProfile=5.1\n";
        }
        Touch("system/freedesktop/stereo/complete.oga");
        Touch("system/freedesktop/stereo/dialog.oga");
        Touch("system/freedesktop/stereo/message-new-instant.oga");
        Touch("system/freedesktop/stereo/trash-empty.oga");
        Touch("system/freedesktop/surround/bell.oga");
        Touch("user/freedesktop/stereo/complete.wav");
        Touch("user/freedesktop/stereo/trash-empty.disabled");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Touch(const fs::path& relative) const { std::ofstream(root_ / relative) << "x"; }

    fs::path root_ = fs::temp_directory_path() / ("vanishio-theme-" + std::to_string(::getpid()));
    std::vector<fs::path> folders_ = {root_ / "user", root_ / "system"};
};

TEST_F(ThemeFolders, FindsTheEventsSoundAsTheThemeLaysItOut) {
    const struct Case {
        const char* eventId;
        std::optional<const char*> found;  // under root_
    } cases[] = {
        {"complete", "user/freedesktop/stereo/complete.wav"},  // the user's folder first
        {"message-new-instant", "system/freedesktop/stereo/message-new-instant.oga"},
        {"dialog-warning", "system/freedesktop/stereo/dialog.oga"},  // the id cut at its last '-'
        {"trash-empty", std::nullopt},                               // disabled by the user
        {"bell", std::nullopt},                                      // only in a folder for other outputs
        {"no-such-event", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eventId);
        const auto found = FindThemeSound(c.eventId, folders_);
        if (c.found) EXPECT_EQ(found, root_ / *c.found);
        else EXPECT_EQ(found, std::nullopt) << *found;
    }
}

}  // namespace
}  // namespace vanishio
