// The look for a sound server, on a machine of its own: a private root for
// every path, an environment of its own. The starting machine is Debian's
// with no server running: a client.conf of comments only, the
// client.conf.d link that points nowhere while autospawn is not enabled, a
// home with the legacy runtime link, and root, for whom libpulse starts no
// server. Each case changes one thing; everything that could lead libpulse
// to a server must answer "ask".

#include "platform/sound/ServerReachable.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/UniqueFd.h"

namespace vanishio {
namespace {

namespace fs = std::filesystem;

// Answers one question per case: on a machine with this file tree and this environment, can a
// sound server be ruled out? The object builds the starting machine under a private root and keeps
// the environment in a map, so the process's own variables are not consulted. Callers first change
// the tree, the variables, the user or the account's home, then call NoServer, which hands all
// four to NoServerCanBeReached. True means libpulse may be left alone, false that it must be
// asked. The table below runs each change on a machine built afresh.
class Machine {
public:
    Machine() {
        // A run that ended before its destructor may have left a tree under the same process id;
        // files from it would change the answers.
        fs::remove_all(root_);
        // Holds both comment signs, bare and after spaces or a tab, an empty line and a carriage
        // return at the end. The first case expects true, so all of these must count as no
        // setting.
        Write("/etc/pulse/client.conf",
              "# This file is part of PulseAudio.\n"
              "\n"
              "; default-server =\n"
              "   ; autospawn = yes\n"
              "\t# daemon-binary = /usr/bin/pulseaudio\r\n");
        Folder("/etc/pulse/client.conf.d");
        // The target is not written here, so the link dangles. The autospawn case writes just that
        // target, and the same link then leads to a setting.
        Link("/etc/pulse/client.conf.d/01-enable-autospawn.conf", "/run/pulseaudio-enable-autospawn");
        // The legacy runtime folder is there but holds no "native"; a later case puts a listening
        // socket in it.
        Folder("/home/user/.config/pulse/0123abcd-runtime");
        Set("HOME", "/home/user");
        Set("DISPLAY", ":0");
    }
    ~Machine() { fs::remove_all(root_); }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // relative_path drops the leading slash: "/etc/pulse" becomes root_/etc/pulse. Joining the
    // absolute path as it is would discard root_ and reach the real machine's files.
    fs::path At(const fs::path& path) const { return root_ / path.relative_path(); }
    void Folder(const fs::path& path) const { fs::create_directories(At(path)); }
    void Write(const fs::path& path, const std::string& text) const {
        // An ofstream creates the file but not its folders. It also truncates, so a case that
        // writes client.conf replaces the starting text.
        Folder(path.parent_path());
        std::ofstream(At(path)) << text;
    }
    // A link as it would be on the machine: its target is not made.
    void Link(const fs::path& path, const fs::path& target) const {
        Folder(path.parent_path());
        // The target goes through At as well, so the link stays within the private root.
        fs::create_symlink(At(target), At(path));
    }
    // A server's socket, listening.
    void Listen(const fs::path& path) {
        Folder(path.parent_path());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = At(path).string();
        // Strictly less, because the copy below takes the terminating null too. A failed assertion
        // leaves only this function; the case still goes on to its check.
        ASSERT_LT(name.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
        // Kept in the member so that the socket goes on listening after this returns, until the
        // machine is destroyed. There is room for one socket per machine.
        socket_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // Nobody accepts here: the backlog lets a connection succeed all the same.
        ASSERT_EQ(::listen(socket_.get(), 1), 0);
    }
    // Paths are given as the machine would see them, without root_; the code under test has to put
    // the root before them.
    void Set(const std::string& name, const std::string& value) { variables_[name] = value; }
    // Not the same as setting an empty value: the lookup then gives null instead of "", and an
    // empty PULSE_SERVER is a case of its own.
    void Unset(const std::string& name) { variables_.erase(name); }

    uid_t user = 0;
    fs::path accountHome = "/home/user";

    bool NoServer() const {
        return NoServerCanBeReached({.root = root_,
                                     .variable = [this](const char* name) -> const char* {
                                         const auto found = variables_.find(name);
                                         // Null for a missing name, as getenv gives. The pointer
                                         // is into the map's string, so it holds only while that
                                         // variable is left unchanged.
                                         return found == variables_.end() ? nullptr : found->second.c_str();
                                     },
                                     .user = user,
                                     .accountHome = accountHome});
    }

private:
    // The name differs by process, not by object: two machines alive at once would share a tree,
    // and the first destroyed would delete it for both.
    fs::path root_ = fs::temp_directory_path() / ("vanishio-server-" + std::to_string(::getpid()));
    std::map<std::string, std::string> variables_;
    UniqueFd socket_;
};

TEST(ServerReachable, OnlyWhereNothingCouldLeadLibpulseToAServerIsItLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(Machine&)> change;
        bool noServer;
    } const cases[] = {
        {"Debian with no server", [](Machine&) {}, true},
        {"a runtime folder of the session's with no server in it",
         [](Machine& m) {
             // The folder must exist for the answer to be true; a later case names the same folder
             // without making it and expects false.
             m.Folder("/run/user/1000/pulse");
             m.Set("XDG_RUNTIME_DIR", "/run/user/1000");
         },
         true},
        {"an X display that is the machine's own", [](Machine& m) { m.Set("DISPLAY", "localhost:10.0"); }, true},
        {"a user who is not root, with no server to start", [](Machine& m) { m.user = 1000; }, true},

        {"a server named by the environment", [](Machine& m) { m.Set("PULSE_SERVER", "tcp:sound.example"); }, false},
        {"a server named as nothing", [](Machine& m) { m.Set("PULSE_SERVER", ""); }, false},
        {"a configuration file of the environment's", [](Machine& m) { m.Set("PULSE_CLIENTCONFIG", "/c.conf"); },
         false},
        {"a configuration folder of the environment's", [](Machine& m) { m.Set("PULSE_CONFIG_PATH", "/c"); }, false},
        {"another server to start", [](Machine& m) { m.Set("PULSE_BINARY", "/opt/pulse"); }, false},
        {"another libpulse perhaps", [](Machine& m) { m.Set("LD_LIBRARY_PATH", "/opt/pulse/lib"); }, false},
        {"a library loaded before all", [](Machine& m) { m.Set("LD_PRELOAD", "/opt/libpulse.so.0"); }, false},
        {"a remote session, whose X root window may name a server",
         [](Machine& m) { m.Set("SSH_CONNECTION", "10.0.0.1 50000 10.0.0.2 22"); }, false},

        {"a server in the system's configuration",
         [](Machine& m) { m.Write("/etc/pulse/client.conf", "; comment\ndefault-server = tcp:sound.example\n"); },
         false},
        {"anything at all in it that is not a comment",
         [](Machine& m) { m.Write("/etc/pulse/client.conf", "[section]\n"); }, false},
        {"another file included", [](Machine& m) { m.Write("/etc/pulse/client.conf", ".include /x.conf\n"); }, false},
        {"autospawn enabled by the system (the link's target there)",
         [](Machine& m) { m.Write("/run/pulseaudio-enable-autospawn", "autospawn = yes\n"); }, false},
        {"a client.conf.d file with a setting",
         [](Machine& m) { m.Write("/etc/pulse/client.conf.d/10-tcp.conf", "auto-connect-localhost = yes\n"); }, false},
        {"a client.conf.d entry that cannot be read as a file",
         [](Machine& m) { m.Folder("/etc/pulse/client.conf.d/20-odd.conf"); }, false},
        {"client.conf.d not a folder",
         [](Machine& m) {
             // Takes the folder with the link inside it; fs::remove would fail on a folder that is
             // not empty.
             fs::remove_all(m.At("/etc/pulse/client.conf.d"));
             m.Write("/etc/pulse/client.conf.d", "");
         },
         false},
        {"the system's configuration a folder",
         [](Machine& m) {
             fs::remove(m.At("/etc/pulse/client.conf"));
             m.Folder("/etc/pulse/client.conf");
         },
         false},
        {"a setting in the user's ~/.config",
         [](Machine& m) { m.Write("/home/user/.config/pulse/client.conf", "default-server = unix:/s\n"); }, false},
        {"a setting in the user's ~/.pulse",
         [](Machine& m) { m.Write("/home/user/.pulse/client.conf", "auto-connect-display = yes\n"); }, false},
        {"a setting in the user's client.conf.d",
         [](Machine& m) { m.Write("/home/user/.config/pulse/client.conf.d/a.conf", "autospawn = yes\n"); }, false},
        {"a setting under $XDG_CONFIG_HOME",
         [](Machine& m) {
             // The setting lies only in this folder, so the answer turns on the variable being
             // followed.
             m.Set("XDG_CONFIG_HOME", "/home/user/settings");
             m.Write("/home/user/settings/pulse/client.conf", "default-server = unix:/s\n");
         },
         false},
        {"a setting in the account's home, not $HOME",
         [](Machine& m) {
             // HOME still names /home/user, which holds no setting, so the account's home must be
             // searched as well.
             m.accountHome = "/var/home/user";
             m.Write("/var/home/user/.config/pulse/client.conf", "default-server = unix:/s\n");
         },
         false},

        {"a server listening in the session's runtime folder",
         [](Machine& m) {
             m.Set("XDG_RUNTIME_DIR", "/run/user/1000");
             // The user is still 0, so this folder is found through the variable and not through
             // the user's number.
             m.Listen("/run/user/1000/pulse/native");
         },
         false},
        {"anything at the socket's name", [](Machine& m) { m.Write("/run/user/0/pulse/native", ""); }, false},
        {"a per-user socket where the session has no runtime folder named",
         [](Machine& m) { m.Listen("/run/user/0/pulse/native"); }, false},
        {"a socket in the folder the environment names",
         [](Machine& m) {
             m.Set("PULSE_RUNTIME_PATH", "/tmp/rt");
             // The socket lies directly in the named folder, with no "pulse" between.
             m.Listen("/tmp/rt/native");
         },
         false},
        {"a socket in the legacy runtime folder",
         [](Machine& m) { m.Listen("/home/user/.config/pulse/0123abcd-runtime/native"); }, false},
        {"a socket in the legacy runtime folder under ~/.pulse",
         [](Machine& m) { m.Listen("/home/user/.pulse/0123abcd-runtime/native"); }, false},
        {"a socket in the legacy runtime folder under $PULSE_STATE_PATH",
         [](Machine& m) {
             m.Set("PULSE_STATE_PATH", "/var/lib/state");
             m.Listen("/var/lib/state/0123abcd-runtime/native");
         },
         false},
        {"the system's server", [](Machine& m) { m.Listen("/var/run/pulse/native"); }, false},
        {"the system's server under /run", [](Machine& m) { m.Listen("/run/pulse/native"); }, false},

        {"a user who is not root, with the server to start",
         [](Machine& m) {
             m.user = 1000;
             // User 1000 alone still gives true in an earlier case. The file is empty and not
             // executable, so its being there is enough.
             m.Write("/usr/bin/pulseaudio", "");
         },
         false},
        {"the same with the server under /bin",
         [](Machine& m) {
             m.user = 1000;
             // In the private root /bin is not a link to /usr/bin, so this path has to be looked
             // at by itself.
             m.Write("/bin/pulseaudio", "");
         },
         false},

        {"a home that is a file",
         [](Machine& m) {
             m.Set("HOME", "/home/file");
             m.Write("/home/file", "");
         },
         false},
        {"a home that is not there", [](Machine& m) { m.Set("HOME", "/home/gone"); }, false},
        {"a home given from wherever the program started", [](Machine& m) { m.Set("HOME", "home/user"); }, false},
        {"no home at all",
         [](Machine& m) {
             m.Unset("HOME");
             // Both must go: with HOME unset alone, the account's home would still name
             // /home/user.
             m.accountHome.clear();
         },
         false},
        {"a runtime folder that is not there", [](Machine& m) { m.Set("XDG_RUNTIME_DIR", "/run/user/1000"); }, false},
        {"a runtime folder that is a file",
         [](Machine& m) {
             m.Write("/run/user/1000", "");
             m.Set("XDG_RUNTIME_DIR", "/run/user/1000");
         },
         false},
        {"a legacy pulse folder that is a file",
         [](Machine& m) {
             fs::remove_all(m.At("/home/user/.config/pulse"));
             m.Write("/home/user/.config/pulse", "");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop, so that each tree is gone before the next case makes its own
        // under the same name.
        Machine machine;
        c.change(machine);
        EXPECT_EQ(machine.NoServer(), c.noServer);
    }
}

}  // namespace
}  // namespace vanishio
