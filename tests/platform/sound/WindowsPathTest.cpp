/*
 * Checks how a Windows path is found as a file under a Wine prefix, and how the user's prefix is
 * chosen from the environment. The fixture builds a small prefix in the temporary folder for each
 * lookup test and removes it afterwards; a lookup must give the exact path there or nullopt. The
 * last test uses no files: it changes WINEPREFIX and HOME for the whole process, so it saves them
 * first and puts them back at the end.
 */
#include "platform/sound/WindowsPath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace vanishio {
namespace {

namespace fs = std::filesystem;

// A Wine prefix laid out as a real one is: lower-case names under drive_c,
// plus a few traps.
class WinePrefix : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name give each running test a folder of its own; a
        // leftover one of the same name is cleared below.
        root_ = fs::temp_directory_path() / ("vanishio-wine-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        Touch("drive_c/windows/media/chimes.wav");
        Touch("drive_c/windows/media/Recycle.WAV");
        Touch("drive_c/windows/media/Notify.WAV");
        Touch("drive_c/windows/media/notify.wav");
        fs::create_directories(root_ / "drive_c/windows/media/chord.wav");  // a directory, not a sound
        // This file and the one in drive_d exist so that the refused paths with .. and d: would
        // find something if they were followed: a nullopt there cannot come from a missing file.
        Touch("drive_c/windows/outside.wav");
        Touch("drive_d/windows/media/chimes.wav");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Touch(const fs::path& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "RIFF";
    }

    fs::path root_;
};

TEST_F(WinePrefix, FindsTheCuesFileMatchingEachNameInAnyCase) {
    struct Case {
        const char* windowsPath;
        std::optional<const char*> found;  // relative to the prefix
    };
    // NOTIFY.WAV matches neither spelling exactly; N (0x4E) sorts before n (0x6E), so Notify.WAV
    // is the first by name.
    const Case cases[] = {
        {R"(c:\WINDOWS\MEDIA\CHIMES.WAV)", "drive_c/windows/media/chimes.wav"},
        {R"(C:\windows\media\chimes.wav)", "drive_c/windows/media/chimes.wav"},
        {R"(c:\WINDOWS\MEDIA\Recycle.WAV)", "drive_c/windows/media/Recycle.WAV"},
        // Two spellings in one folder: the exact one, else the first by name.
        {R"(c:\WINDOWS\MEDIA\notify.wav)", "drive_c/windows/media/notify.wav"},
        {R"(c:\WINDOWS\MEDIA\NOTIFY.WAV)", "drive_c/windows/media/Notify.WAV"},
        // Found whatever it is (a directory cannot be played, which the
        // player decides), or not there.
        {R"(c:\WINDOWS\MEDIA\CHORD.WAV)", "drive_c/windows/media/chord.wav"},
        {R"(c:\WINDOWS\MEDIA)", "drive_c/windows/media"},
        {R"(c:\WINDOWS\MEDIA\TADA.WAV)", std::nullopt},
        {R"(c:\WINDOWS\MEDIA\CHIMES.WAV\x)", std::nullopt},
        // Names that could leave the fixed folders, and malformed paths.
        {R"(c:\WINDOWS\MEDIA\..\outside.wav)", std::nullopt},
        {R"(c:\WINDOWS\MEDIA\.\CHIMES.WAV)", std::nullopt},
        {R"(c:\WINDOWS\\MEDIA\CHIMES.WAV)", std::nullopt},
        {R"(c:\WINDOWS\MEDIA\)", std::nullopt},
        {R"(c:\WINDOWS/MEDIA\CHIMES.WAV)", std::nullopt},
        {R"(c:\..\drive_d\windows\media\chimes.wav)", std::nullopt},
        {R"(d:\WINDOWS\MEDIA\CHIMES.WAV)", std::nullopt},
        {R"(c:WINDOWS\MEDIA\CHIMES.WAV)", std::nullopt},
        {R"(\WINDOWS\MEDIA\CHIMES.WAV)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowsPath);
        const auto found = FindWindowsFile(root_, c.windowsPath);
        // The message after the else check dereferences found only when that check fails, and then
        // it holds a path.
        if (c.found) EXPECT_EQ(found, root_ / *c.found);
        else EXPECT_EQ(found, std::nullopt) << *found;
    }
}

TEST_F(WinePrefix, FindsNothingWithoutDriveC) {
    // The first prefix exists but has no drive_c inside it, the second is not there, and the third
    // is empty, which joined with drive_c would be a path relative to the working directory.
    EXPECT_EQ(FindWindowsFile(root_ / "drive_c", R"(c:\WINDOWS\MEDIA\CHIMES.WAV)"), std::nullopt);
    EXPECT_EQ(FindWindowsFile(root_ / "missing", R"(c:\WINDOWS\MEDIA\CHIMES.WAV)"), std::nullopt);
    EXPECT_EQ(FindWindowsFile(fs::path(), R"(c:\WINDOWS\MEDIA\CHIMES.WAV)"), std::nullopt);
}

TEST(UserWinePrefix, IsWineprefixElseDotWineInHome) {
    const auto restore = [](const char* name, std::optional<std::string> value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    };
    // Copied into a string, because the pointer from getenv may not stay valid once setenv changes
    // the variable.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto prefix = saved("WINEPREFIX"), home = saved("HOME");

    ::setenv("WINEPREFIX", "/opt/wine-games", 1);
    ::setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(UserWinePrefix(), fs::path("/opt/wine-games"));
    ::setenv("WINEPREFIX", "", 1);
    EXPECT_EQ(UserWinePrefix(), fs::path("/home/ann/.wine"));
    ::unsetenv("WINEPREFIX");
    EXPECT_EQ(UserWinePrefix(), fs::path("/home/ann/.wine"));
    ::unsetenv("HOME");
    EXPECT_EQ(UserWinePrefix(), std::nullopt);

    // The checks above are EXPECTs, so a failed one still gets here and the variables are put back
    // for later tests.
    restore("WINEPREFIX", prefix);
    restore("HOME", home);
}

}  // namespace
}  // namespace vanishio
