// All of libcanberra is here. Every cue plays under one id, so cancelling
// that id before each play leaves only the newest sounding (libcanberra
// would mix them otherwise). A file is played by its name alone, with no
// event id: libcanberra looks an event id up in the theme in preference to
// the file, so giving both would play the theme sound.
//
// On a machine with no sound card at all, ALSA writes its complaints to
// stderr on every cue; where its header is at hand those are turned off, as
// a cue that cannot sound says nothing.

#include "platform/sound/CanberraSound.h"

#include <canberra.h>
#ifdef VANISHIO_QUIET_ALSA
#include <alsa/asoundlib.h>
#endif

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/WindowsPath.h"

namespace vanishio {

namespace {

constexpr std::uint32_t kCueId = 1;

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};
using ContextPtr = std::unique_ptr<ca_context, ContextDeleter>;

// Results are ignored throughout: no device, no server, no such sound all
// mean silence.
class CanberraOutput final : public SoundOutput {
public:
    explicit CanberraOutput(ContextPtr context) : context_(std::move(context)) {}

    static std::unique_ptr<SoundOutput> Open() {
#ifdef VANISHIO_QUIET_ALSA
        snd_lib_error_set_handler(&SayNothing);
#endif
        ca_context* raw = nullptr;
        if (ca_context_create(&raw) != CA_SUCCESS || !raw) return nullptr;
        ContextPtr context(raw);
        ca_context_change_props(context.get(), CA_PROP_APPLICATION_NAME, "Vanishio", CA_PROP_APPLICATION_ID,
                                "vanishio", nullptr);
        ca_context_open(context.get());
        return std::make_unique<CanberraOutput>(std::move(context));
    }

    void Stop() override { ca_context_cancel(context_.get(), kCueId); }

    void PlayFile(const std::filesystem::path& file) override {
        ca_context_play(context_.get(), kCueId, CA_PROP_MEDIA_FILENAME, file.c_str(), CA_PROP_MEDIA_ROLE, "event",
                        nullptr);
    }

    void PlayThemeSound(std::string_view eventId) override {
        const std::string id(eventId);
        ca_context_play(context_.get(), kCueId, CA_PROP_EVENT_ID, id.c_str(), CA_PROP_MEDIA_ROLE, "event",
                        nullptr);
    }

private:
#ifdef VANISHIO_QUIET_ALSA
    static void SayNothing(const char*, int, const char*, int, const char*, ...) {}
#endif
    ContextPtr context_;
};

}  // namespace

CanberraSound::CanberraSound() : CanberraSound(UserWinePrefix()) {}

CanberraSound::CanberraSound(std::optional<std::filesystem::path> winePrefix)
    : thread_(std::move(winePrefix), &CanberraOutput::Open) {}

}  // namespace vanishio
