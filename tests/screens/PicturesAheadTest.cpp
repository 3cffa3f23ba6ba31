// The start screen's pictures decoded ahead: Load shows the pictures that
// were decoded ahead, each use decoded once and never again at Load, the
// window made while they are, a picture that failed ahead fails Load as a
// damaged one does, and the decode leaves its maker's CPU to it, or gives
// way to it where there are only two.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <string>

#include "platform/offscreen/OffscreenDesktop.h"
#include "runtime/PicturesAhead.h"
#include "screens/ScreenTable.h"
#include "screens/Trick.h"
#include "tests/support/ForwardingDesktop.h"
#include "tests/support/ShownImage.h"
#include "tests/support/Silence.h"

namespace vanishio::screens {
namespace {

using vanishio::testing::ShownImage;
using vanishio::testing::Silence;

// The splash as the start screen shows it.
Bitmap StartImage(std::optional<PicturesDecodedAhead> ahead) {
    OffscreenDesktop desktop;
    Silence sound;
    Trick trick(desktop, sound, std::move(ahead));
    trick.Start();
    const Bitmap* image = ShownImage(desktop, trick.Manager(), kStartScreen.name);
    EXPECT_NE(image, nullptr);
    return image ? *image : Bitmap{};
}

TEST(PicturesAhead, TheStartScreenShowsThePicturesDecodedAheadEachDecodedOnce) {
    const Bitmap atLoad = StartImage(std::nullopt);
    EXPECT_EQ(StartImage(Trick::DecodeStartPicturesAhead()).pixels, atLoad.pixels);

    // A decoder whose splash is white where the real one is not: the start
    // screen shows it, so Load did not decode the splash itself.
    std::map<std::string, int> decodes;
    PicturesDecodedAhead ahead(kStartScreen, [&decodes](const PictureAsset& asset) {
        ++decodes[std::string(asset.name)];
        Expected<DecodedPicture> picture = DecodePicture(asset);
        if (picture && &asset == &splashPicture)
            for (std::uint32_t& pixel : picture->images.front().pixels) pixel = 0xffffffff;
        return picture;
    });
    const Bitmap marked = StartImage(std::move(ahead));
    EXPECT_EQ(decodes, (std::map<std::string, int>{{"splashPicture", 1}})) << "the icon is Load's own";
    ASSERT_EQ(marked.pixels.size(), atLoad.pixels.size());
    EXPECT_NE(marked.pixels, atLoad.pixels);
    for (std::uint32_t pixel : marked.pixels) ASSERT_EQ(pixel | 0xff000000, 0xffffffff);
}

// The splash's window is made while its picture is still being decoded:
// the decode below finishes only once the window exists (and gives up,
// failing the screen, if that never comes).
TEST(PicturesAhead, TheStartScreensWindowIsMadeBeforeItsPictureIsTaken) {
    struct CreationSignals final : testing::ForwardingDesktop {
        using ForwardingDesktop::ForwardingDesktop;
        std::promise<void> created;
        Expected<WindowId> CreateWindow(const WindowSpec& request) override {
            const Expected<WindowId> window = ForwardingDesktop::CreateWindow(request);
            created.set_value();
            return window;
        }
    };
    OffscreenDesktop offscreen;
    CreationSignals desktop(offscreen);
    std::future<void> created = desktop.created.get_future();
    Silence sound;
    Trick trick(desktop, sound, PicturesDecodedAhead(kStartScreen, [&created](const PictureAsset& asset) {
                    if (created.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
                        return Expected<DecodedPicture>(Error{"taken before the window was made"});
                    return DecodePicture(asset);
                }));
    trick.Start();
    EXPECT_EQ(trick.Manager().FailureMessage(), std::nullopt);
    EXPECT_TRUE(trick.Manager().IsLoaded(kStartScreen.name));
}

TEST(PicturesAhead, APictureThatFailedAheadFailsLoadAsADamagedOne) {
    OffscreenDesktop desktop;
    Silence sound;
    Trick trick(desktop, sound, PicturesDecodedAhead(kStartScreen, [](const PictureAsset& asset) {
                    if (&asset == &splashPicture) return Expected<DecodedPicture>(Error{"not a JPEG file"});
                    return DecodePicture(asset);
                }));
    trick.Start();
    EXPECT_FALSE(trick.Manager().IsLoaded(kStartScreen.name));
    EXPECT_EQ(trick.Manager().FailureMessage(),
              "The screen frmFlash could not be loaded: its picture splashPicture is damaged (not a JPEG file).");
}

// The CPUs the decode may run on and its niceness beyond its maker's,
// started from a thread that may use `count` of the process's (all where
// there are fewer); the caller's own are given back afterwards.
struct Decoder {
    cpu_set_t cpus;
    int nicer;
};
Decoder DecoderOf(int count, cpu_set_t& caller) {
    cpu_set_t process;
    sched_getaffinity(0, sizeof process, &process);
    CPU_ZERO(&caller);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu)
        if (CPU_ISSET(cpu, &process)) CPU_SET(cpu, &caller), ++kept;
    sched_setaffinity(0, sizeof caller, &caller);
    Decoder decoder{};
    CPU_ZERO(&decoder.cpus);
    const int callersNice = getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    {
        PicturesDecodedAhead ahead(kStartScreen, [&decoder, callersNice](const PictureAsset& asset) {
            sched_getaffinity(0, sizeof decoder.cpus, &decoder.cpus);
            decoder.nicer = getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())) - callersNice;
            return DecodePicture(asset);
        });
        EXPECT_TRUE(ahead.Take(splashPicture).has_value());
    }
    sched_setaffinity(0, sizeof process, &process);
    return decoder;
}

TEST(PicturesAhead, TheDecodeRunsOffTheCpuOfTheThreadThatStartedItWhereTwoOthersAreLeftElseGivesWay) {
    cpu_set_t process;
    ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
    if (CPU_COUNT(&process) < 2) GTEST_SKIP() << "one CPU: the decode shares it";

    // With two it may go anywhere the caller may, at a lower priority (at
    // the least priority there is, only as low as that).
    cpu_set_t caller;
    Decoder decoder = DecoderOf(2, caller);
    EXPECT_TRUE(CPU_EQUAL(&decoder.cpus, &caller));
    const int callersNice = getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    EXPECT_EQ(decoder.nicer, std::min(10, 19 - callersNice));

    if (CPU_COUNT(&process) < 3) return;
    decoder = DecoderOf(CPU_SETSIZE, caller);
    cpu_set_t both;
    CPU_AND(&both, &decoder.cpus, &caller);
    EXPECT_EQ(CPU_COUNT(&decoder.cpus), CPU_COUNT(&caller) - 1);
    EXPECT_TRUE(CPU_EQUAL(&both, &decoder.cpus));
    EXPECT_EQ(decoder.nicer, 0) << "beside its maker, the decode takes its priority";
}

}  // namespace
}  // namespace vanishio::screens
