// Which fonts the narrowed fontconfig knows: the user's own folders whole,
// and of the others only the folders that hold a file named for a family the
// screens may take. Built on a private configuration and home, with copies of
// installed fonts; skipped where those are not installed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Density.h"
#include "runtime/FontFolders.h"
#include "runtime/Fonts.h"

namespace vanishio {
namespace {

namespace fs = std::filesystem;

class FontFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("vanishio-fonts-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        fs::remove_all(root_);
    }

    // An installed font copied to `to` under the root, or false where it is not installed.
    bool Copy(const fs::path& font, const fs::path& to) {
        if (!fs::exists(font)) return false;
        fs::create_directories((root_ / to).parent_path());
        fs::copy_file(font, root_ / to);
        return true;
    }
    void Touch(const fs::path& file) {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file).put('\n');
    }
    void SetEnv(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    static std::vector<std::string> Files(FcConfig* config) {
        std::vector<std::string> files;
        if (const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication))
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                    files.emplace_back(reinterpret_cast<const char*>(file));
            }
        std::ranges::sort(files);
        return files;
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

constexpr std::string_view kFamilies[] = {"MS Sans Serif", "Liberation Sans", "Nimbus Sans"};
constexpr std::string_view kSubstitutes[] = {"Liberation Sans", "Nimbus Sans"};

TEST_F(FontFolders, AFolderCountsWhereAFileIsNamedForAFamilyInAnyCase) {
    Touch("liberation/LiberationSans-Regular.ttf");
    Touch("urw/type1/nimbussans-bold.t1");
    Touch("noto/NotoSans-Regular.ttf");
    Touch("named/Liberation Sans/readme");  // a folder so named holds no font of it
    Touch("dejavu/DejaVuSans.ttf");
    Touch("dejavu/LiberationMono-Regular.ttf");  // another family of the same maker
    using Folders = std::vector<std::vector<fs::path>>;
    EXPECT_EQ(FoldersNamedFor(root_, kFamilies), (Folders{{}, {root_ / "liberation"}, {root_ / "urw/type1"}}));
    EXPECT_EQ(FoldersNamedFor(root_ / "no such folder", kFamilies), (Folders{{}, {}, {}}));
}

TEST_F(FontFolders, TheUsersOwnFaceIsKeptAndUnnamedSystemFoldersAreNotRead) {
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    if (!Copy(dejavu / "DejaVuSans.ttf", "home/.fonts/DejaVuSans.ttf") ||
        !Copy(dejavu / "DejaVuSans-Bold.ttf", "system/dejavu/DejaVuSans-Bold.ttf"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // The user's own "MS Sans Serif": a face in their folder that their
    // configuration names so.
    std::ofstream(root_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                        << "  <dir>" << (root_ / "system").string() << "</dir>\n"
                                        << "  <dir>~/.fonts</dir>\n"
                                        << "  <cachedir>" << (root_ / "cache").string() << "</cachedir>\n"
                                        << "  <match target=\"scan\">\n"
                                        << "    <test name=\"file\" compare=\"contains\"><string>/home/.fonts/"
                                        << "</string></test>\n"
                                        << "    <edit name=\"family\" mode=\"assign\" binding=\"same\">"
                                        << "<string>MS Sans Serif</string></edit>\n"
                                        << "  </match>\n</fontconfig>\n";
    SetEnv("FONTCONFIG_FILE", (root_ / "fonts.conf").string());
    SetEnv("HOME", (root_ / "home/").string());  // a home given with its slash is the same home

    const FontConfig narrowed = NarrowFontConfig("MS Sans Serif", kSubstitutes);
    ASSERT_TRUE(narrowed);
    EXPECT_EQ(Files(narrowed.get()), std::vector<std::string>{(root_ / "home/.fonts/DejaVuSans.ttf").string()});
    EXPECT_EQ(TextFont(kDefaultFont, kStandardDpi, narrowed.get()).Family(), "MS Sans Serif");

    // A system folder named for the first substitute found is read; one
    // for a later substitute is not.
    if (Copy("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
             "system/liberation/LiberationSans-Regular.ttf") &&
        Copy(dejavu / "DejaVuSans.ttf", "system/urw/NimbusSans-Regular.ttf")) {
        EXPECT_EQ(Files(NarrowFontConfig("MS Sans Serif", kSubstitutes).get()),
                  (std::vector<std::string>{(root_ / "home/.fonts/DejaVuSans.ttf").string(),
                                            (root_ / "system/liberation/LiberationSans-Regular.ttf").string()}));
    }
}

}  // namespace
}  // namespace vanishio
