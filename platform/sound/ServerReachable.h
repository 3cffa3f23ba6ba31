#pragma once
// Whether a cue may go straight to ALSA without asking libpulse for a sound
// server. libpulse and the two dozen libraries under it take more memory
// than the rest of the sound together, and on a machine with no server they
// would be loaded only to find none. So the places libpulse looks in are
// looked at first, without it; only where none of them could lead to a
// server is the answer "none". Anything else, and anything that cannot be
// read or is not understood, means libpulse is asked as before: losing a
// server that is there costs far more than the memory.
//
// What libpulse (16.1, as Debian builds it) looks at, and so what is looked
// at here:
// - the environment: PULSE_SERVER names a server; PULSE_CLIENTCONFIG,
//   PULSE_CONFIG_PATH, PULSE_BINARY name other configuration or another
//   server to start; LD_PRELOAD and LD_LIBRARY_PATH may bring another
//   libpulse than the one described here; with SSH_CONNECTION and DISPLAY
//   set it reads PULSE_SERVER from the X root window.
// - its client configuration, /etc/pulse/client.conf and the user's
//   (~/.pulse, ~/.config/pulse, $XDG_CONFIG_HOME/pulse), each with its
//   client.conf.d folder: a line that is not blank or a comment may name a
//   server (default-server), turn on connections to localhost or the
//   display's host, or change how a server is started.
// - the native socket of a per-user server ($PULSE_RUNTIME_PATH,
//   $XDG_RUNTIME_DIR/pulse, /run/user/UID/pulse, and the "*-runtime" folders
//   of the legacy layout under the user's pulse folders) and of the system
//   server (/var/run/pulse, /run/pulse). PipeWire's PulseAudio service
//   listens on the same per-user socket. Anything at one of those names,
//   socket or not, counts.
// - autospawn: a client that is not root starts /usr/bin/pulseaudio where
//   the configuration allows it, which it does by default.
// - a home or runtime folder that is missing or not a folder: libpulse then
//   tries to make its own and complains on stderr where it cannot, so that
//   too is left to it (whose log the program sends nowhere).

#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace vanishio {

struct ServerSearch {
    std::filesystem::path root{"/"};                        // the file system every path is looked up under
    std::function<const char*(const char* name)> variable;  // the environment, nullptr where unset
    uid_t user = 0;                                         // the real user id
    std::filesystem::path accountHome;                      // the user database's home, besides $HOME
};

// This process's environment, user and file system.
[[nodiscard]] ServerSearch ThisProcessServerSearch();

// True only where libpulse could certainly reach no server; false on any
// doubt.
[[nodiscard]] bool NoServerCanBeReached(const ServerSearch& search);

}  // namespace vanishio
