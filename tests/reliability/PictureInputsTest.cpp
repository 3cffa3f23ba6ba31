// Replays every picture the fuzzers start from or have kept: the program's
// own pictures, the hand-made seeds (fuzz/seeds/make-seeds.py) and the kept
// regression inputs (fuzz/regressions/). A file whose name starts with ok-
// must decode, bad- must be refused with a message, and any other file in
// those folders, or a folder with none, is a mistake of the test's inputs;
// the program's own pictures must decode. Under the sanitizer build this is
// where a fixed decoder fault stays fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/picture/Icon.h"
#include "platform/picture/Jpeg.h"

namespace vanishio {
namespace {

namespace fs = std::filesystem;
const fs::path kSource = VANISHIO_SOURCE_DIR;

std::vector<std::uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}

struct Decoded {
    bool ok;
    std::string error;
};

Decoded Decode(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = ReadAll(file);
    if (file.extension() == ".jpg") {
        const auto picture = DecodeJpeg(bytes);
        return {picture.has_value(), picture ? "" : picture.error().message};
    }
    const auto icon = DecodeIcon(bytes);
    return {icon.has_value(), icon ? "" : icon.error().message};
}

// Every file in `dir` is a picture of `extension` that says by its name what
// the decoder must do with it.
void ExpectAsNamed(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    ASSERT_FALSE(files.empty()) << dir << " holds no input";
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        if (file.extension() != extension || !fs::is_regular_file(file)) {
            ADD_FAILURE() << name << " in " << dir << " is no " << extension << " file";
            continue;
        }
        const Decoded d = Decode(file);
        if (name.starts_with("ok-")) {
            EXPECT_TRUE(d.ok) << name << ": " << d.error;
        } else if (name.starts_with("bad-")) {
            EXPECT_FALSE(d.ok) << name << " decoded";
            EXPECT_TRUE(d.ok || !d.error.empty()) << name << " was refused without a reason";
        } else {
            ADD_FAILURE() << name << " in " << dir << " is named neither ok- nor bad-";
        }
    }
}

TEST(PictureInputs, TheProgramsOwnPicturesDecode) {
    const auto files = [] {
        auto jpegs = FilesIn(kSource / "assets", ".jpg"), icons = FilesIn(kSource / "assets", ".ico");
        jpegs.insert(jpegs.end(), icons.begin(), icons.end());
        return jpegs;
    }();
    EXPECT_EQ(files.size(), 19u);
    for (const fs::path& file : files) {
        const Decoded d = Decode(file);
        EXPECT_TRUE(d.ok) << file.filename() << ": " << d.error;
    }
}

TEST(PictureInputs, HandMadeSeedsDecodeOrAreRefusedAsTheirNamesSay) {
    ExpectAsNamed(kSource / "fuzz/seeds/jpeg", ".jpg");
    ExpectAsNamed(kSource / "fuzz/seeds/icon", ".ico");
}

TEST(PictureInputs, KeptRegressionInputsDecodeOrAreRefusedAsTheirNamesSay) {
    ExpectAsNamed(kSource / "fuzz/regressions/jpeg", ".jpg");
    ExpectAsNamed(kSource / "fuzz/regressions/icon", ".ico");
}

}  // namespace
}  // namespace vanishio
