// Which face stands in for "MS Sans Serif", and what a bold request gets.
// These read the machine's fontconfig, so where a face they rely on is not
// installed they say so and skip.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Density.h"
#include "runtime/Fonts.h"

namespace vanishio {
namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// Whether fontconfig has `family` itself, in a face of its own at `weight`.
bool Installed(const char* family, int weight = FC_WEIGHT_REGULAR) {
    // FcPatternBuild reads its variadic list until a null pointer, so the terminator is cast to a
    // pointer type; a bare zero could be passed as an int of another size.
    const Pattern want(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, FC_WEIGHT, FcTypeInteger, weight,
                                      static_cast<char*>(nullptr)),
                       FcPatternDestroy);
    // FcFontMatch expects a pattern prepared by both calls, in this order: the configuration's
    // rules first, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result;
    // A match is the nearest font, not proof of the one asked for: a missing family normally still
    // yields some other face, so the name has to be compared below.
    const Pattern match(FcFontMatch(nullptr, want.get(), &result), FcPatternDestroy);
    if (!match) return false;
    FcChar8* name = nullptr;
    // These keep their initial values where the match lacks the property, and a weight of 0 then
    // fails a bold request.
    int matchedWeight = 0;
    FcBool emboldened = FcFalse;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &emboldened);
    const bool found = FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch &&
                       std::string_view(reinterpret_cast<char*>(name)) == family;
    // Weight alone can't prove a real bold, because fontconfig's synthetic bold rule may mark a
    // regular face as bold and set FC_EMBOLDEN. Below bold, the family name is enough.
    return found && (weight < FC_WEIGHT_BOLD || (matchedWeight >= FC_WEIGHT_BOLD && !emboldened));
}

TEST(Fonts, MsSansSerifIsTakenOnlyAsItselfAndOtherwiseAMeasuredSubstituteStandsIn) {
    if (Installed("MS Sans Serif")) GTEST_SKIP() << "this machine has the face itself";
    FontSet fonts;
    for (const FontSpec& wanted : {kDefaultFont, Font(975, 700), Font(1200, 700), Font(1350, 700)}) {
        const std::string& family = fonts.Get(wanted, kStandardDpi).Family();
        EXPECT_NE(family, "DejaVu Sans") << "fontconfig's own answer, which is too wide for the boxes";
        // Membership in the list is required only where at least one substitute is installed;
        // which of them wins is left to the next test.
        if (std::any_of(std::begin(kSubstituteFaces), std::end(kSubstituteFaces),
                        [](std::string_view f) { return Installed(std::string(f).c_str()); })) {
            EXPECT_TRUE(std::find(std::begin(kSubstituteFaces), std::end(kSubstituteFaces), family) !=
                        std::end(kSubstituteFaces))
                << family;
        }
    }
}

TEST(Fonts, FirstInstalledSubstituteWins) {
    // The search follows the order of kSubstituteFaces, so it stops at the preferred face even
    // when later ones are installed too.
    const auto first = std::find_if(std::begin(kSubstituteFaces), std::end(kSubstituteFaces),
                                    [](std::string_view f) { return Installed(std::string(f).c_str()); });
    if (first == std::end(kSubstituteFaces)) GTEST_SKIP() << "no substitute installed";
    FontSet fonts;
    EXPECT_EQ(fonts.Get({.face = "No Such Face Anywhere"}, kStandardDpi).Family(), *first);
}

TEST(Fonts, AnInstalledFaceIsTakenAsItself) {
    if (!Installed("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
    FontSet fonts;
    EXPECT_EQ(fonts.Get({.face = "DejaVu Sans"}, kStandardDpi).Family(), "DejaVu Sans");
}

TEST(Fonts, BoldOfAFaceWithABoldOfItsOwnIsThatFace) {
    // The guard asks on fontconfig's scale, while the 700 below is on FontSpec's own, where 400 is
    // the regular weight.
    if (!Installed("Liberation Sans", FC_WEIGHT_BOLD)) GTEST_SKIP() << "Liberation Sans Bold is not installed";
    FontSet fonts;
    EXPECT_FALSE(fonts.Get({.face = "Liberation Sans", .weight = 700}, kStandardDpi).Emboldened());
}

TEST(Fonts, BoldOfAFaceWithoutABoldIsEmboldened) {
    const char* const kWithoutBold[] = {"DejaVu Math TeX Gyre", "Noto Mono"};
    // A candidate must be present at regular weight yet fail the bold query, which it does whether
    // fontconfig answers with another family or with an emboldened copy.
    const auto face =
        std::ranges::find_if(kWithoutBold, [](const char* f) { return Installed(f) && !Installed(f, FC_WEIGHT_BOLD); });
    if (face == std::end(kWithoutBold)) GTEST_SKIP() << "no face without a bold is installed";
    FontSet fonts;
    EXPECT_TRUE(fonts.Get({.face = *face, .weight = 700}, kStandardDpi).Emboldened()) << *face;
    // The same set has just served this face at 700, so the two weights must be kept apart as
    // separate fonts.
    EXPECT_FALSE(fonts.Get({.face = *face, .weight = 400}, kStandardDpi).Emboldened()) << *face;
}

TEST(Fonts, LargerSizesAreLargerAndMeasuringMatchesTheSumOfTheParts) {
    FontSet fonts;
    // Starting from zero makes the first size prove a positive height and width as well.
    int lastHeight = 0, lastWidth = 0;
    for (int centipoints : {825, 975, 1200, 1350}) {
        const TextFont& font = fonts.Get(Font(centipoints, 700), kStandardDpi);
        EXPECT_GT(font.LineHeight(), lastHeight) << centipoints;
        EXPECT_GT(font.Width("CONCENTRATE!"), lastWidth) << centipoints;
        // The split falls between N and T; kerning across it, or rounding applied to the whole
        // string, would make the sums differ.
        EXPECT_EQ(font.Width("CONCEN") + font.Width("TRATE!"), font.Width("CONCENTRATE!"));
        lastHeight = font.LineHeight();
        lastWidth = font.Width("CONCENTRATE!");
    }
    // Addresses are compared, so an equal but newly made font would not pass.
    EXPECT_EQ(&fonts.Get(Font(1200, 700), kStandardDpi), &fonts.Get(Font(1200, 700), kStandardDpi)) << "kept";
}

// The font files mapped into this process now.
std::vector<std::string> MappedFontFiles() {
    // A file mapped in several segments is listed once for each, and sorting removes the
    // dependence on address order, so two snapshots compare directly.
    std::vector<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        for (const char* kind : {".ttf", ".otf", ".ttc", ".pfb", ".pcf", ".pcf.gz"})
            if (line.ends_with(kind)) files.push_back(line.substr(line.find('/')));
    std::ranges::sort(files);
    return files;
}

// A face is read from its file, not mapped whole; and cairo may keep what it
// made of a face after the fonts have gone, so a second set of fonts, made
// after the first has gone, must draw the very same pixels.
TEST(Fonts, FacesAreReadNotMappedAndOutliveTheirFontSet) {
    const auto drawn = [](FontSet& fonts) {
        Bitmap bitmap(200, 60, OpaquePixel(0xFFFFFF));
        fonts.Get(kDefaultFont, kStandardDpi).Draw(bitmap, {0, 0, 200, 60}, 0x000000, "CONCENTRATE!", 2, 2);
        fonts.Get(Font(1200, 700), kStandardDpi).Draw(bitmap, {0, 0, 200, 60}, 0x000080, "Card 5", 2, 24);
        return bitmap;
    };
    // Font files may already be mapped before this test starts, so the later check is against this
    // snapshot and not an empty list.
    const std::vector<std::string> before = MappedFontFiles();
    // Declared outside the block so the pixels remain after the set that drew them is destroyed.
    Bitmap first;
    {
        FontSet fonts;
        first = drawn(fonts);
        // Checked while the set is still alive, since a mapping released with its fonts would go
        // unnoticed afterwards.
        EXPECT_EQ(MappedFontFiles(), before);
    }
    // Without this, two blank bitmaps would satisfy the final comparison.
    EXPECT_NE(first, Bitmap(200, 60, OpaquePixel(0xFFFFFF))) << "nothing was drawn";
    FontSet again;
    EXPECT_EQ(drawn(again), first);
}

}  // namespace
}  // namespace vanishio
