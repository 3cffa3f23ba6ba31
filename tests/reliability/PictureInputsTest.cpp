// Replays every picture the fuzzers start from or have kept: the program's
// own pictures, the hand-made seeds (fuzz/seeds/make-seeds.py) and the
// inputs that once broke a decoder (fuzz/regressions/). A file whose name
// starts with ok- must decode, bad- must be refused with a message; the
// program's own pictures must decode. Under the sanitizer build this is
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

void ExpectAsNamed(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const Decoded d = Decode(file);
        if (name.starts_with("ok-")) {
            EXPECT_TRUE(d.ok) << name << ": " << d.error;
        } else if (name.starts_with("bad-")) {
            EXPECT_FALSE(d.ok) << name << " decoded";
            EXPECT_TRUE(d.ok || !d.error.empty()) << name << " was refused without a reason";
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
    const auto jpegs = FilesIn(kSource / "fuzz/seeds/jpeg", ".jpg");
    const auto icons = FilesIn(kSource / "fuzz/seeds/icon", ".ico");
    ASSERT_FALSE(jpegs.empty());
    ASSERT_FALSE(icons.empty());
    ExpectAsNamed(jpegs);
    ExpectAsNamed(icons);
}

TEST(PictureInputs, InputsThatOnceBrokeADecoderAreHandledNow) {
    ExpectAsNamed(FilesIn(kSource / "fuzz/regressions/jpeg", ".jpg"));
    ExpectAsNamed(FilesIn(kSource / "fuzz/regressions/icon", ".ico"));
}

}  // namespace
}  // namespace vanishio
