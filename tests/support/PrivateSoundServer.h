#pragma once
// A sound server of the test's own for the tests that need a sound to really
// play: a PulseAudio daemon (or PipeWire with its PulseAudio service) in a
// private directory with one null sink (it plays in real time into nothing)
// and a socket that takes any client, so nothing of the user's sound set-up
// is touched or heard. What the sink plays can be recorded from its monitor
// through parec.
//
// The servers run without real-time scheduling: a real-time thread that the
// machine stalls for a few seconds is killed by the kernel.

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace vanishio::testing {

class PrivateSoundServer {
public:
    enum class Kind { PulseAudio, PipeWire };
    enum class When { Now, Later };
    // Starts the server and waits until it takes clients, or (Later) only
    // makes its directory, for a server that comes up once Start is called.
    explicit PrivateSoundServer(Kind kind = Kind::PulseAudio, When when = When::Now);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Whether the daemon came up; why not, when it did not.
    bool Ready() const { return ready_; }
    const std::string& Failure() const { return failure_; }

    // The environment that makes libpulse (libcanberra's PulseAudio driver,
    // ALSA's pulse plugin, parec) use this server and no other.
    std::vector<std::string> ClientEnv() const;
    void UseInThisProcess() const;  // sets ClientEnv here

    std::string Server() const { return "unix:" + socket_.string(); }

    void Start();  // again after Crash, at the same address
    // The server dies at once (SIGKILL), as a server that crashes or is
    // restarted does; its clients' connections break.
    void Crash();

    // The daemon stops answering (SIGSTOP), as a hung server does, for good.
    void Freeze() const { daemons_.back()->Signal(SIGSTOP); }
    static constexpr const char* kMonitor = "vanishio_null.monitor";

private:
    void WithoutRealTime(const char* name) const;
    std::vector<std::string> DaemonEnv() const;
    // Starts a daemon and waits until `answersAt` takes a connection (not
    // at all when empty); false, with failure_ set, when it does not.
    bool StartDaemon(std::vector<std::string> argv, const std::filesystem::path& answersAt);

    Kind kind_;
    std::filesystem::path root_, socket_;
    std::vector<std::unique_ptr<ChildProcess>> daemons_;  // the last one answers the clients
    bool ready_ = false;
    std::string failure_;
};

// What the server's sink plays from now on, as 16-bit mono samples at kRate,
// read as the sink plays them.
class MonitorRecording {
public:
    explicit MonitorRecording(const PrivateSoundServer& server);

    // The next `count` samples; fewer only when the recorder has ended.
    std::vector<std::int16_t> Read(std::size_t count);

    static constexpr int kRate = 16000;

private:
    ChildProcess parec_;
};

// A wave file (16-bit mono PCM at 44.1 kHz) of a sine at `hertz`, amplitude
// `amplitude` of full scale, lasting `seconds`; 0 Hz is silence.
std::string ToneWave(double hertz, double seconds, double amplitude = 0.25);

// The amplitude (0 to 1 of full scale) of the component at `hertz` in
// `samples` at MonitorRecording::kRate.
double ToneAmplitude(const std::vector<std::int16_t>& samples, double hertz);

// A stretch of recording to look for a tone in: 20 ms, whole periods of any
// tone at a multiple of 50 Hz.
inline constexpr std::size_t kToneWindow = MonitorRecording::kRate / 50;

// How many tone windows a test reads for a cue before it takes the cue as
// silent: 30 s of recording, only to catch silence.
inline constexpr std::size_t kPatienceWindows = 30 * 50;

// Whether a ToneWave of the default amplitude at `hertz` sounds in
// `samples`; at 0 Hz, whether anything at all does.
bool ToneSounds(const std::vector<std::int16_t>& samples, double hertz);

// Whether libcanberra can load its driver `name` ("pulse", "alsa") here.
bool CanberraDriverInstalled(const char* name);

}  // namespace vanishio::testing
