// The sound stacks, chosen cue by cue. A cue plays through a sound server
// (PulseAudio, or PipeWire's PulseAudio service) with libcanberra's
// PulseAudio driver wherever a server answers; where none does, straight
// into ALSA's default device (AlsaPlayback, for the cue's own wave file and
// the theme's stand-in alike; libcanberra's ALSA driver where AlsaPlayback
// cannot read the file or finds no theme sound). Whether a server answers is
// asked at every cue, not once: a connection that fails a cue is dropped
// and a fresh one tried at once, and with no connection every cue tries
// again, so that a server that restarts, goes or comes up late is followed
// from the next cue on. Where nothing could lead libpulse to a server
// (ServerReachable.h), the cue goes to ALSA without it, and libpulse is not
// loaded for that cue. CANBERRA_DRIVER, where set, names the one stack to
// use ("alsa" is the ALSA path above, any other name is libcanberra's
// driver of that name).
//
// Every cue plays under one id, so cancelling that id before each play
// leaves only the newest sounding (libcanberra would mix them otherwise). A
// file is played by its name alone, with no event id: libcanberra looks an
// event id up in the theme in preference to the file, so giving both would
// play the theme sound.
//
// A cue that cannot sound says nothing, but the libraries under libcanberra
// write their complaints to stderr: ALSA on a machine with no sound card, on
// every cue (AlsaPlayback turns those off), and libpulse wherever it cannot
// work (a home it cannot write, too few descriptors, little address space).
// libpulse has no public switch for its log; its own log functions,
// exported by the library it brings along, send the log nowhere.
//
// libpulse sizes its shared-memory pool by truncating a file; under a
// file-size limit that kills the program with SIGXFSZ. The signal is ignored
// from the sound's opening on: the truncation then fails and libpulse does
// without shared memory. Nothing else in the program writes files.
//
// libcanberra is not linked but opened (dlopen) on the sound thread: when
// it starts where a server may answer, else for the first cue that needs
// it (one that goes to a server, or one ALSA's path cannot play itself).
// Loaded at exec, it and what it brings along (vorbis, ogg, tdb, ltdl, ALSA)
// would delay the splash, which plays no sound (docs/performance.md has the
// figure); where every cue goes to ALSA, it is never needed. A machine
// without it plays to ALSA alone.
//
// libcanberra loads its driver (libcanberra-alsa.so, libcanberra-pulse.so)
// as a module of its own and unloads it when the context is destroyed. The
// ALSA driver plays each sound on a detached thread, which is still running
// the module's last instructions after the context has let go of it; once
// the module is unmapped under that thread, the program dies. Every driver
// module is therefore kept loaded to the end of the process, as soon as it
// is loaded.

#include "platform/sound/CanberraSound.h"

#include <canberra.h>
#include <link.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/IgnoreSignal.h"
#include "platform/ProgramName.h"
#include "platform/SharedLibrary.h"
#include "platform/sound/AlsaPlayback.h"
#include "platform/sound/ServerReachable.h"
#include "platform/sound/SoundTheme.h"
#include "platform/sound/WindowsPath.h"

namespace vanishio {

namespace {

constexpr std::uint32_t kCueId = 1;

// libcanberra's driver modules loaded now (".../libcanberra-0.30/libcanberra-alsa.so")
// stay loaded to the end of the process.
void KeepDriverModulesLoaded() {
    std::vector<std::string> modules;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::filesystem::path path(info->dlpi_name ? info->dlpi_name : "");
            if (path.filename().string().starts_with("libcanberra-") &&
                path.parent_path().filename().string().starts_with("libcanberra-"))
                static_cast<std::vector<std::string>*>(found)->push_back(path.string());
            return 0;
        },
        &modules);
    // Opening what is loaded already, with RTLD_NODELETE, makes it stay.
    for (const std::string& module : modules)
        if (void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) ::dlclose(handle);
}

// libpulse's log, sent nowhere (a target parsed from "null", which keeps to
// the library's names rather than its numbering of targets).
struct PulseLog {
    struct Target;  // opaque
    using ParseTarget = Target*(const char* name);
    using SetTarget = int(Target* target);
    using FreeTarget = void(Target* target);

    explicit PulseLog(SharedLibrary::Opening opening) : pulse("libpulse.so.0", opening) {}

    SharedLibrary pulse;

    void SendNowhere() const {
        auto* parse = pulse.Find<ParseTarget>("pa_log_parse_target");
        auto* set = pulse.Find<SetTarget>("pa_log_set_target");
        auto* release = pulse.Find<FreeTarget>("pa_log_target_free");
        if (!parse || !set || !release) return;
        if (Target* nowhere = parse("null")) {
            set(nowhere);
            release(nowhere);
        }
    }
};

// The part of libcanberra the program uses.
struct Canberra {
    SharedLibrary library{"libcanberra.so.0"};
    decltype(&ca_context_create) create = library.Find<decltype(ca_context_create)>("ca_context_create");
    decltype(&ca_context_destroy) destroy = library.Find<decltype(ca_context_destroy)>("ca_context_destroy");
    decltype(&ca_context_set_driver) setDriver = library.Find<decltype(ca_context_set_driver)>("ca_context_set_driver");
    decltype(&ca_context_change_props) changeProps =
        library.Find<decltype(ca_context_change_props)>("ca_context_change_props");
    decltype(&ca_context_open) open = library.Find<decltype(ca_context_open)>("ca_context_open");
    decltype(&ca_context_cancel) cancel = library.Find<decltype(ca_context_cancel)>("ca_context_cancel");
    decltype(&ca_context_play) play = library.Find<decltype(ca_context_play)>("ca_context_play");

    bool Complete() const { return create && destroy && setDriver && changeProps && open && cancel && play; }
};

// One property of a cue for libcanberra: the file's name or the event id.
struct CueProperty {
    const char* key;
    std::string value;
};

// A libcanberra context bound to one driver, opened: for the PulseAudio
// driver, connected to a server that answered.
class DriverContext {
public:
    static std::unique_ptr<DriverContext> Open(const Canberra& canberra, const std::string& driver) {
        ca_context* raw = nullptr;
        if (canberra.create(&raw) != CA_SUCCESS || !raw) return nullptr;
        auto context = std::unique_ptr<DriverContext>(new DriverContext(canberra, raw));
        canberra.changeProps(raw, CA_PROP_APPLICATION_NAME, kShownName, CA_PROP_APPLICATION_ID, kCommandName, nullptr);
        const bool opened = canberra.setDriver(raw, driver.c_str()) == CA_SUCCESS && canberra.open(raw) == CA_SUCCESS;
        KeepDriverModulesLoaded();
        return opened ? std::move(context) : nullptr;
    }
    ~DriverContext() { canberra_.destroy(context_); }
    DriverContext(const DriverContext&) = delete;
    DriverContext& operator=(const DriverContext&) = delete;

    void Cancel() const { canberra_.cancel(context_, kCueId); }
    bool Play(const CueProperty& cue) const {
        const int result =
            canberra_.play(context_, kCueId, cue.key, cue.value.c_str(), CA_PROP_MEDIA_ROLE, "event", nullptr);
        KeepDriverModulesLoaded();
        return result == CA_SUCCESS;
    }

private:
    DriverContext(const Canberra& canberra, ca_context* context) : canberra_(canberra), context_(context) {}
    const Canberra& canberra_;
    ca_context* context_;
};

// Results are acted on only to find a connection that no longer works: no
// device, no server, no such sound all mean silence.
class CanberraOutput final : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> Open() {
        IgnoreSignal(SIGXFSZ);
        const char* only = std::getenv("CANBERRA_DRIVER");
        auto output = std::unique_ptr<CanberraOutput>(
            new CanberraOutput(only && *only ? std::optional<std::string>(only) : std::nullopt));
        // Where a server may answer, what asks it is loaded now, while the
        // first screen is up: at the first cue it would come in as the next
        // screen replaces the first, when the most memory is in use.
        if (output->useServer_ && (output->namedStack_ || !NoServerCanBeReached(ThisProcessServerSearch()))) {
            output->OpenCanberra();
            output->QuietPulse();
        }
        return output;
    }

    void Stop() override {
        if (server_) server_->Cancel();
        if (alsaDriver_) alsaDriver_->Cancel();
        if (alsa_) alsa_->Stop();
    }

    void PlayFile(const std::filesystem::path& file) override {
        const CueProperty cue{CA_PROP_MEDIA_FILENAME, file.string()};
        if (PlayThroughServer(cue) || !useAlsa_) return;
        if (!OpenAlsa() || !alsa_->Play(file)) PlayThroughAlsaDriver(cue);
        QuietPulseIfLoaded();
    }

    void PlayThemeSound(std::string_view eventId) override {
        const CueProperty cue{CA_PROP_EVENT_ID, std::string(eventId)};
        if (PlayThroughServer(cue) || !useAlsa_) return;
        if (OpenAlsa())
            if (const auto file = FindThemeSound(eventId, SoundDataFolders()); file && alsa_->Play(*file)) {
                QuietPulseIfLoaded();
                return;
            }
        PlayThroughAlsaDriver(cue);
        QuietPulseIfLoaded();
    }

    std::optional<std::chrono::milliseconds> KeepPlaying() override {
        return alsa_ ? alsa_->KeepPlaying() : std::nullopt;
    }

private:
    explicit CanberraOutput(std::optional<std::string> only)
        : serverDriver_(only && *only != "alsa" ? *only : "pulse"), useServer_(!only || *only != "alsa"),
          useAlsa_(!only || *only == "alsa"), namedStack_(only.has_value()) {}

    // libcanberra, opened for the first cue that needs it; none where it is
    // not installed.
    const Canberra* OpenCanberra() {
        if (!canberraOpened_) {
            if (auto canberra = std::make_unique<Canberra>(); canberra->Complete()) canberra_ = std::move(canberra);
            canberraOpened_ = true;
        }
        return canberra_.get();
    }

    // libpulse, opened to send its log nowhere before libcanberra's
    // PulseAudio driver loads it, or taken once ALSA's configuration has
    // loaded it (Debian's asks libpulse whether a server runs); kept open so
    // that the log stays where it was sent.
    void QuietPulse() {
        if (!pulseLog_) pulseLog_.emplace(SharedLibrary::Opening::load).SendNowhere();
    }
    void QuietPulseIfLoaded() {
        if (pulseLog_) return;
        pulseLog_.emplace(SharedLibrary::Opening::ifLoaded);
        if (pulseLog_->pulse) pulseLog_->SendNowhere();
        else pulseLog_.reset();
    }

    // libasound is opened for the first cue no server answers, not before:
    // where a server answers every cue, it is never needed.
    bool OpenAlsa() {
        if (!alsaOpened_) {
            alsa_ = AlsaPlayback::Open();
            alsaOpened_ = true;
        }
        return alsa_ != nullptr;
    }

    // Whether a server answered: the cue then plays, or cannot be played
    // by any. A connection that fails a cue may be one to a server that has
    // gone or restarted, so it is dropped and a fresh one asked at once.
    // Where nothing could lead libpulse to a server, it is not loaded to
    // find none; a stack named by CANBERRA_DRIVER is always asked.
    bool PlayThroughServer(const CueProperty& cue) {
        if (!useServer_) return false;
        if (server_ && server_->Play(cue)) return true;
        server_.reset();
        if (!namedStack_ && NoServerCanBeReached(ThisProcessServerSearch())) return false;
        const Canberra* canberra = OpenCanberra();
        if (!canberra) return false;
        QuietPulse();
        server_ = DriverContext::Open(*canberra, serverDriver_);
        if (!server_) return false;
        server_->Play(cue);
        return true;
    }

    void PlayThroughAlsaDriver(const CueProperty& cue) {
        if (!alsaDriver_)
            if (const Canberra* canberra = OpenCanberra()) alsaDriver_ = DriverContext::Open(*canberra, "alsa");
        if (alsaDriver_) alsaDriver_->Play(cue);
    }

    std::unique_ptr<Canberra> canberra_;  // first: the contexts go before the library
    bool canberraOpened_ = false;
    std::optional<PulseLog> pulseLog_;
    const std::string serverDriver_;
    const bool useServer_, useAlsa_, namedStack_;
    std::unique_ptr<DriverContext> server_;      // connected, or none: asked again at the next cue
    std::unique_ptr<DriverContext> alsaDriver_;  // libcanberra's ALSA driver, for what AlsaPlayback cannot play
    std::unique_ptr<AlsaPlayback> alsa_;
    bool alsaOpened_ = false;  // once tried, not again: libasound does not appear during a run
};

}  // namespace

std::unique_ptr<SoundOutput> OpenCanberraOutput() { return CanberraOutput::Open(); }

CanberraSound::CanberraSound() : CanberraSound(UserWinePrefix()) {}

CanberraSound::CanberraSound(std::optional<std::filesystem::path> winePrefix) : winePrefix_(std::move(winePrefix)) {}

void CanberraSound::Prepare() {
    if (!thread_) thread_.emplace(winePrefix_, &OpenCanberraOutput);
}

}  // namespace vanishio
