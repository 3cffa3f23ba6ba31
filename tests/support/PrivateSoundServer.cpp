/*
 * Runs throwaway sound daemons under a temporary directory and measures what their null sink
 * plays. The constructor lays out the directory and its configuration, and Start launches the
 * daemons through StartDaemon, each waiting for what it depends on; ready_ turns true only at the
 * end of that chain, and failure_ says where it broke. Crash kills the daemons but keeps the
 * directory, so Start can run again on the same socket path, while the destructor removes both.
 * Samples then come from a parec child process, and the tone functions write a sine and look for
 * it in them.
 */
#include "tests/support/PrivateSoundServer.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/UniqueFd.h"
#include "tests/support/Eventually.h"

namespace vanishio::testing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A completed connect shows that a process is listening; the socket file alone would not, since it
// outlives a killed daemon.
bool Accepts(const fs::path& socketPath) {
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// The process id keeps test processes running side by side apart, and the atomic counter keeps
// servers within one process apart: process 1234 gets "vanishio-pulse-1234-0", then "-1".
fs::path PrivateRoot() {
    static std::atomic<int> count{0};
    return fs::temp_directory_path() / ("vanishio-pulse-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
}

}  // namespace

// PulseAudio is told its socket path on the command line, but pipewire-pulse derives its own from
// XDG_RUNTIME_DIR, so socket_ has to match that place under root_ / "run".
PrivateSoundServer::PrivateSoundServer(Kind kind, When when)
    : kind_(kind), root_(PrivateRoot()),
      socket_(kind == Kind::PulseAudio ? root_ / "native" : root_ / "run/pulse/native") {
    fs::remove_all(root_);
    for (const char* dir : {"home", "run", "state"}) fs::create_directories(root_ / dir);
    fs::permissions(root_ / "run", fs::perms::owner_all);
    // Keeps libpulse clients from spawning a daemon of their own while this one is down, before
    // Start or after Crash.
    std::ofstream(root_ / "client.conf") << "autospawn = no\n";
    if (kind == Kind::PipeWire)
        for (const char* conf : {"pipewire.conf", "pipewire-pulse.conf"}) WithoutRealTime(conf);
    if (when == When::Now) Start();
}

// PipeWire's configuration `name` as installed, less the module that gives
// its threads real-time scheduling, in the private home.
void PrivateSoundServer::WithoutRealTime(const char* name) const {
    std::ifstream in(fs::path("/usr/share/pipewire") / name);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (const auto module = text.find("name = libpipewire-module-rt"); module != std::string::npos) {
        // The module's entry is a brace block that may hold nested ones, so the end is found by
        // counting. In "{ name = ... args = { } }" the depth goes 1, 2, 1, 0, and the text from
        // `open` to that last brace is cut.
        const auto open = text.rfind('{', module);
        std::size_t close = open;
        for (int depth = 0; close < text.size(); ++close) {
            depth += text[close] == '{' ? 1 : text[close] == '}' ? -1 : 0;
            if (depth == 0) break;
        }
        text.erase(open, close + 1 - open);
    }
    // DaemonEnv makes "home" the XDG_CONFIG_HOME, where PipeWire looks before it turns to the
    // installed configuration.
    fs::create_directories(root_ / "home/pipewire");
    std::ofstream(root_ / "home/pipewire" / name) << text;
}

std::vector<std::string> PrivateSoundServer::DaemonEnv() const {
    std::vector<std::string> env = {"HOME=" + (root_ / "home").string(), "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                                    "XDG_CONFIG_HOME=" + (root_ / "home").string(),
                                    "XDG_STATE_HOME=" + (root_ / "state").string(),
                                    "PULSE_CLIENTCONFIG=" + (root_ / "client.conf").string()};
    // PipeWire's daemons meet on the bus that Start launches at this same path; PulseAudio gets an
    // address that leads to no bus, so it stays off the user's.
    if (kind_ == Kind::PipeWire) {
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root_ / "run/bus").string());
    } else {
        env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
        env.push_back("PULSE_STATE_PATH=" + (root_ / "state").string());
        env.push_back("PULSE_RUNTIME_PATH=" + (root_ / "run").string());
    }
    return env;
}

bool PrivateSoundServer::StartDaemon(std::vector<std::string> argv, const fs::path& answersAt) {
    const std::string name = argv.front();
    // The daemon joins the list before anything can fail, so Crash also reaps one that never
    // answered.
    daemons_.push_back(std::make_unique<ChildProcess>(ChildSpec{.argv = std::move(argv),
                                                                .unset = {"DISPLAY", "PULSE_SERVER", "PIPEWIRE_REMOTE"},
                                                                .set = DaemonEnv(),
                                                                .quiet = true}));
    ChildProcess& daemon = *daemons_.back();
    if (!daemon.Started()) {
        failure_ = name + " is not installed";
        return false;
    }
    if (answersAt.empty()) return true;
    // Waiting stops early if the process dies. `ended` is true in both cases, so the second
    // Accepts below tells a daemon that answers from one that has exited.
    const bool ended = Eventually([&] { return Accepts(answersAt) || !daemon.Running(); });
    if (Accepts(answersAt)) return true;
    failure_ = name + (ended ? " ended without taking clients" : " never took clients");
    return false;
}

void PrivateSoundServer::Start() {
    ready_ = false;
    if (kind_ == Kind::PulseAudio) {
        // With -n the default script is skipped and only the two modules given by -L are loaded;
        // the negative idle time keeps the daemon up while it has no clients.
        ready_ = StartDaemon(
            {"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--realtime=no", "--high-priority=no",
             "--use-pid-file=no", "--disable-shm=yes", "-n", "-L", "module-null-sink sink_name=vanishio_null", "-L",
             "module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string()},
            socket_);
        return;
    }
    // PipeWire's PulseAudio service as a desktop runs it, without systemd:
    // a session bus of its own, PipeWire, its session manager (which links
    // streams to the sink) and the PulseAudio service; then the null sink.
    if (!StartDaemon({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + (root_ / "run/bus").string()},
                     root_ / "run/bus") ||
        !StartDaemon({"pipewire"}, root_ / "run/pipewire-0") || !StartDaemon({"wireplumber"}, {}) ||
        !StartDaemon({"pipewire-pulse"}, socket_))
        return;
    ChildProcess sink(ChildSpec{
        .argv = {"pactl", "--server=" + Server(), "load-module", "module-null-sink", "sink_name=vanishio_null"},
        .set = ClientEnv(),
        .quiet = true});
    if (!sink.Started() || !ExitedWith(sink.Reap(), 0)) {
        failure_ = "pipewire-pulse did not make the null sink";
        return;
    }
    // The session manager links a new stream to the default sink: a stream
    // made before it has taken the null sink as the default goes nowhere.
    const auto nullSinkIsDefault = [&] {
        ChildProcess ask(ChildSpec{
            .argv = {"pactl", "--server=" + Server(), "get-default-sink"}, .set = ClientEnv(), .piped = STDOUT_FILENO});
        return ask.ReadLine() == "vanishio_null";
    };
    if (!Eventually(nullSinkIsDefault)) {
        failure_ = "PipeWire's session manager never took the null sink as the default";
        return;
    }
    ready_ = true;
}

void PrivateSoundServer::Crash() {
    // Goes from the last started to the first, so a daemon dies before those it relies on. SIGKILL
    // also ends one that Freeze has stopped.
    for (auto daemon = daemons_.rbegin(); daemon != daemons_.rend(); ++daemon) {
        (*daemon)->Signal(SIGKILL);
        (*daemon)->Reap();
    }
    daemons_.clear();
    ready_ = false;
    // The destructor comes through here too, so a file system error must not throw.
    std::error_code ec;
    fs::remove(socket_, ec);
}

PrivateSoundServer::~PrivateSoundServer() {
    Crash();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::vector<std::string> PrivateSoundServer::ClientEnv() const {
    return {"PULSE_SERVER=" + Server(), "PULSE_CLIENTCONFIG=" + (root_ / "client.conf").string()};
}

// Changes the environment of the whole process, so call it before other threads read it and before
// starting children that should inherit it.
void PrivateSoundServer::UseInThisProcess() const {
    for (const std::string& entry : ClientEnv()) {
        const auto equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

MonitorRecording::MonitorRecording(const PrivateSoundServer& server)
    : parec_(ChildSpec{
          .argv = {"parec", "--server=" + server.Server(), "--device=" + std::string(PrivateSoundServer::kMonitor),
                   "--raw", "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=10"},
          .set = server.ClientEnv(),
          .piped = STDOUT_FILENO,
          .quiet = true}) {}

std::vector<std::int16_t> MonitorRecording::Read(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    auto* bytes = reinterpret_cast<char*>(samples.data());
    const std::size_t want = count * sizeof(std::int16_t);
    std::size_t have = 0;
    // A pipe may hand over fewer bytes than asked, so reading goes on until the buffer is full or
    // a read returns 0; n starts at 1 only to enter the loop.
    for (std::size_t n = 1; have < want && n > 0; have += n) n = parec_.Read(bytes + have, want - have);
    // Drops the unfilled tail and any odd byte: 641 bytes make 320 samples.
    samples.resize(have / sizeof(std::int16_t));
    return samples;
}

std::string ToneWave(double hertz, double seconds, double amplitude) {
    constexpr std::uint32_t kWaveRate = 44100;
    const auto samples = static_cast<std::uint32_t>(seconds * kWaveRate);
    const std::uint32_t dataBytes = samples * 2;
    std::string w;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](std::uint16_t v) { w += static_cast<char>(v), w += static_cast<char>(v >> 8); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. One second is 88200 data bytes, so the field holds 88236.
    w += "RIFF", u32(36 + dataBytes), w += "WAVEfmt ", u32(16), u16(1), u16(1), u32(kWaveRate), u32(kWaveRate * 2),
        u16(2), u16(16), w += "data", u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * hertz * i / kWaveRate)))));
    return w;
}

double ToneAmplitude(const std::vector<std::int16_t>& samples, double hertz) {
    // Goertzel's filter for the one frequency.
    if (samples.empty()) return 0;
    const double w = 2 * std::numbers::pi * hertz / MonitorRecording::kRate, coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::int16_t sample : samples) {
        const double s0 = sample / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A over N samples in whole periods gives a magnitude of A*N/2, hence the
    // factor 2/N: 0.25 over 320 samples gives 40, and 2*40/320 is 0.25 again. Rounding can push
    // the power just below zero, which sqrt must not see.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

bool ToneSounds(const std::vector<std::int16_t>& samples, double hertz) {
    // A fifth of ToneWave's default amplitude of 0.25, which leaves room for loss on the way. The
    // 0 Hz case below compares the RMS level instead, where such a sine would measure about 0.18.
    if (hertz > 0) return ToneAmplitude(samples, hertz) > 0.05;
    double energy = 0;
    for (std::int16_t sample : samples) energy += (sample / 32768.0) * (sample / 32768.0);
    return !samples.empty() && std::sqrt(energy / static_cast<double>(samples.size())) > 0.01;
}

bool CanberraDriverInstalled(const char* name) {
    void* library = ::dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    Dl_info info{};
    const bool found = ::dladdr(::dlsym(library, "ca_context_create"), &info) != 0 && info.dli_fname;
    // Copied into a path before dlclose, since dli_fname may not outlive the library. Starting
    // from where the loader found it avoids assuming a library directory.
    const fs::path dir = found ? fs::path(info.dli_fname).parent_path() : fs::path();
    ::dlclose(library);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; found && !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with("libcanberra-") &&
            fs::exists(it->path() / ("libcanberra-" + std::string(name) + ".so"), ec))
            return true;
    return false;
}

}  // namespace vanishio::testing
