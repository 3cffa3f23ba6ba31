// All of libcanberra is here. Every cue plays under one id, so cancelling
// that id before each play leaves only the newest sounding (libcanberra
// would mix them otherwise). A file is played by its name alone, with no
// event id: libcanberra looks an event id up in the theme in preference to
// the file, so giving both would play the theme sound.
//
// A cue that cannot sound says nothing, but the libraries under libcanberra
// write their complaints to stderr: ALSA on a machine with no sound card, on
// every cue (where its header is at hand those are turned off), and libpulse
// wherever it cannot work (a home it cannot write, too few descriptors,
// little address space). libpulse has no public switch for its log; its
// own log functions, exported by the library it brings along, send the log
// nowhere.
//
// libpulse sizes its shared-memory pool by truncating a file; under a
// file-size limit that kills the program with SIGXFSZ. The signal is ignored
// from the sound's opening on: the truncation then fails and libpulse does
// without shared memory. Nothing else in the program writes files.
//
// libcanberra is not linked but opened (dlopen) on the sound thread when it
// starts: loaded at exec, it and what it brings along (vorbis, ogg, tdb,
// ltdl, ALSA) would delay the splash, which plays no sound
// (docs/performance.md has the figure). A machine without it is silent.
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
#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#ifdef VANISHIO_QUIET_ALSA
#include <alsa/asoundlib.h>
#endif

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProgramName.h"
#include "platform/sound/WindowsPath.h"

namespace vanishio {

namespace {

constexpr std::uint32_t kCueId = 1;

// Once opened, a library stays mapped (RTLD_NODELETE): libcanberra and ALSA
// keep global state (ALSA's parsed configuration, canberra's driver modules)
// that is not made to be unloaded, and its memory would read as leaked.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* name) : handle_(::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
    ~SharedLibrary() {
        if (handle_) ::dlclose(handle_);
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    // The function `name`, typed as `Declared` (the header's declaration,
    // named only in decltype: a reference to the function itself would link
    // the program to the library wherever the optimiser leaves it in).
    template <class Declared>
    Declared* Find(const char* name) const {
        return handle_ ? reinterpret_cast<Declared*>(::dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_;
};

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

    SharedLibrary pulse{"libpulse.so.0"};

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

void IgnoreFileSizeLimitSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// The part of libcanberra the program uses.
struct Canberra {
    // Kept open, like ALSA below, so that its log stays where it was sent.
    PulseLog pulseLog;
#ifdef VANISHIO_QUIET_ALSA
    // Kept open so that the handler set in it holds when libcanberra's ALSA
    // backend loads the same library.
    SharedLibrary alsa{"libasound.so.2"};
    decltype(&snd_lib_error_set_handler) setAlsaErrorHandler =
        alsa.Find<decltype(snd_lib_error_set_handler)>("snd_lib_error_set_handler");
#endif
    SharedLibrary library{"libcanberra.so.0"};
    decltype(&ca_context_create) create = library.Find<decltype(ca_context_create)>("ca_context_create");
    decltype(&ca_context_destroy) destroy = library.Find<decltype(ca_context_destroy)>("ca_context_destroy");
    decltype(&ca_context_change_props) changeProps =
        library.Find<decltype(ca_context_change_props)>("ca_context_change_props");
    decltype(&ca_context_open) open = library.Find<decltype(ca_context_open)>("ca_context_open");
    decltype(&ca_context_cancel) cancel = library.Find<decltype(ca_context_cancel)>("ca_context_cancel");
    decltype(&ca_context_play) play = library.Find<decltype(ca_context_play)>("ca_context_play");

    bool Complete() const { return create && destroy && changeProps && open && cancel && play; }
};

struct ContextDeleter {
    decltype(&ca_context_destroy) destroy;
    void operator()(ca_context* context) const { destroy(context); }
};
using ContextPtr = std::unique_ptr<ca_context, ContextDeleter>;

// Results are ignored throughout: no device, no server, no such sound all
// mean silence.
class CanberraOutput final : public SoundOutput {
public:
    CanberraOutput(std::unique_ptr<Canberra> canberra, ContextPtr context)
        : canberra_(std::move(canberra)), context_(std::move(context)) {}

    static std::unique_ptr<SoundOutput> Open() {
        IgnoreFileSizeLimitSignal();
        auto canberra = std::make_unique<Canberra>();
        if (!canberra->Complete()) return nullptr;
        canberra->pulseLog.SendNowhere();
#ifdef VANISHIO_QUIET_ALSA
        if (canberra->setAlsaErrorHandler) canberra->setAlsaErrorHandler(&SayNothing);
#endif
        ca_context* raw = nullptr;
        if (canberra->create(&raw) != CA_SUCCESS || !raw) return nullptr;
        ContextPtr context(raw, {canberra->destroy});
        canberra->changeProps(context.get(), CA_PROP_APPLICATION_NAME, kShownName, CA_PROP_APPLICATION_ID, kCommandName,
                              nullptr);
        canberra->open(context.get());
        KeepDriverModulesLoaded();
        return std::make_unique<CanberraOutput>(std::move(canberra), std::move(context));
    }

    void Stop() override { canberra_->cancel(context_.get(), kCueId); }

    // A play opens the driver itself where the open above failed.
    void PlayFile(const std::filesystem::path& file) override {
        canberra_->play(context_.get(), kCueId, CA_PROP_MEDIA_FILENAME, file.c_str(), CA_PROP_MEDIA_ROLE, "event",
                        nullptr);
        KeepDriverModulesLoaded();
    }

    void PlayThemeSound(std::string_view eventId) override {
        const std::string id(eventId);
        canberra_->play(context_.get(), kCueId, CA_PROP_EVENT_ID, id.c_str(), CA_PROP_MEDIA_ROLE, "event", nullptr);
        KeepDriverModulesLoaded();
    }

private:
#ifdef VANISHIO_QUIET_ALSA
    static void SayNothing(const char*, int, const char*, int, const char*, ...) {}
#endif
    std::unique_ptr<Canberra> canberra_;  // first: the context goes before the library
    ContextPtr context_;
};

}  // namespace

std::unique_ptr<SoundOutput> OpenCanberraOutput() { return CanberraOutput::Open(); }

CanberraSound::CanberraSound() : CanberraSound(UserWinePrefix()) {}

CanberraSound::CanberraSound(std::optional<std::filesystem::path> winePrefix) : winePrefix_(std::move(winePrefix)) {}

void CanberraSound::Prepare() {
    if (!thread_) thread_.emplace(winePrefix_, &OpenCanberraOutput);
}

}  // namespace vanishio
