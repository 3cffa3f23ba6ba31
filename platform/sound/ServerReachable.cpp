#include "platform/sound/ServerReachable.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/UniqueFd.h"

namespace vanishio {

namespace {

namespace fs = std::filesystem;

// Variables under which libpulse finds a server, configuration or library
// other than the ones looked at here.
constexpr const char* kDoubtfulVariables[] = {"PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_CONFIG_PATH",
                                              "PULSE_BINARY", "LD_PRELOAD",         "LD_LIBRARY_PATH"};
// Folders libpulse makes where they are missing, and complains on stderr
// where it cannot.
constexpr const char* kFolderVariables[] = {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH",
                                            "PULSE_STATE_PATH"};
constexpr const char* kDaemons[] = {"/usr/bin/pulseaudio", "/bin/pulseaudio"};
constexpr const char* kSystemRuntimeFolders[] = {"/var/run/pulse", "/run/pulse"};
constexpr const char* kSocket = "native";
constexpr std::size_t kLargestConfiguration = 64 * 1024;

// What is at a name: nothing (no such entry), something, or a doubt (it
// cannot be told: a folder on the way that is a file, no permission).
enum class Entry { absent, present, doubtful };

Entry Look(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return Entry::present;
    return errno == ENOENT ? Entry::absent : Entry::doubtful;
}

bool IsFolder(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

class Search {
public:
    explicit Search(const ServerSearch& search) : search_(search) {}

    bool NothingLeadsToAServer() const {
        for (const char* name : kDoubtfulVariables)
            if (Variable(name)) return false;
        if (Variable("SSH_CONNECTION") && Variable("DISPLAY")) return false;
        if (search_.user != 0)
            for (const char* daemon : kDaemons)
                if (Look(Under(daemon)) != Entry::absent) return false;

        const auto homes = Homes();
        if (!homes) return false;
        for (const char* name : kFolderVariables)
            if (const auto folder = Variable(name); folder && !AFolder(*folder)) return false;
        const auto runtime = Variable("XDG_RUNTIME_DIR");

        std::vector<fs::path> configurations{"/etc/pulse/client.conf"}, stateFolders, runtimeFolders;
        for (const fs::path& home : *homes) {
            configurations.push_back(home / ".pulse/client.conf");
            configurations.push_back(home / ".config/pulse/client.conf");
            stateFolders.push_back(home / ".pulse");
            stateFolders.push_back(home / ".config/pulse");
        }
        if (const auto config = Variable("XDG_CONFIG_HOME")) {
            configurations.push_back(*config / "pulse/client.conf");
            stateFolders.push_back(*config / "pulse");
        }
        if (const auto state = Variable("PULSE_STATE_PATH")) stateFolders.push_back(*state);
        if (const auto path = Variable("PULSE_RUNTIME_PATH")) runtimeFolders.push_back(*path);
        if (runtime) runtimeFolders.push_back(*runtime / "pulse");
        runtimeFolders.push_back("/run/user/" + std::to_string(search_.user) + "/pulse");
        runtimeFolders.insert(runtimeFolders.end(), std::begin(kSystemRuntimeFolders), std::end(kSystemRuntimeFolders));

        for (const fs::path& file : configurations)
            if (!Inert(file) || !EveryEntryInert(fs::path(file) += ".d")) return false;
        for (const fs::path& folder : stateFolders)
            if (!LegacyRuntimeFolders(folder, runtimeFolders)) return false;
        for (const fs::path& folder : runtimeFolders)
            if (Look(Under(folder / kSocket)) != Entry::absent) return false;
        return true;
    }

private:
    std::optional<fs::path> Variable(const char* name) const {
        const char* value = search_.variable ? search_.variable(name) : nullptr;
        if (!value) return std::nullopt;
        return fs::path(value);
    }

    fs::path Under(const fs::path& path) const { return search_.root / path.relative_path(); }

    // A folder named by the environment must be given from the root:
    // libpulse would take a relative one from wherever the program started.
    bool AFolder(const fs::path& path) const { return path.is_absolute() && IsFolder(Under(path)); }

    // $HOME and the user database's home, both of which libpulse may use;
    // none where one of them is not a folder.
    std::optional<std::vector<fs::path>> Homes() const {
        std::vector<fs::path> homes;
        if (const auto home = Variable("HOME")) homes.push_back(*home);
        if (!search_.accountHome.empty() && (homes.empty() || homes.front() != search_.accountHome))
            homes.push_back(search_.accountHome);
        if (homes.empty()) return std::nullopt;
        for (const fs::path& home : homes)
            if (!AFolder(home)) return std::nullopt;
        return homes;
    }

    // A configuration file with nothing in it but blank lines and comments,
    // or none at all.
    bool Inert(const fs::path& file) const {
        const UniqueFd fd(::open(Under(file).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (fd.get() < 0) return errno == ENOENT;
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            static_cast<std::size_t>(status.st_size) > kLargestConfiguration)
            return false;
        std::string text(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t read = 0;
        while (read < text.size()) {
            const ssize_t got = ::read(fd.get(), text.data() + read, text.size() - read);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            read += static_cast<std::size_t>(got);
        }
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string_view line = std::string_view(text).substr(start, end - start);
            const std::size_t first = line.find_first_not_of(" \t\r\f\v");
            if (first != std::string_view::npos && line[first] != ';' && line[first] != '#') return false;
            start = end + 1;
        }
        return true;
    }

    // A .d folder whose every entry is inert (one that names nothing, as a
    // link to a file that is gone, is skipped by libpulse too).
    bool EveryEntryInert(const fs::path& folder) const {
        std::vector<std::string> names;
        if (!Entries(folder, names)) return false;
        for (const std::string& name : names)
            if (!Inert(folder / name)) return false;
        return true;
    }

    // The legacy layout keeps a per-user server's socket in a folder named
    // MACHINE-ID-runtime in the user's pulse folder: each one is added.
    bool LegacyRuntimeFolders(const fs::path& folder, std::vector<fs::path>& runtimeFolders) const {
        std::vector<std::string> names;
        if (!Entries(folder, names)) return false;
        for (const std::string& name : names)
            if (name.ends_with("-runtime")) runtimeFolders.push_back(folder / name);
        return true;
    }

    // The names in a folder; none where there is no such folder; false
    // where it cannot be listed.
    bool Entries(const fs::path& folder, std::vector<std::string>& names) const {
        if (!folder.is_absolute()) return false;
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(Under(folder).c_str()), &::closedir);
        if (!listing) return errno == ENOENT;
        errno = 0;
        while (const dirent* entry = ::readdir(listing.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        return errno == 0;
    }

    const ServerSearch& search_;
};

}  // namespace

ServerSearch ThisProcessServerSearch() {
    const uid_t user = ::getuid();
    std::filesystem::path accountHome;
    std::vector<char> buffer(16 * 1024);
    passwd account{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &account, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        accountHome = found->pw_dir;
    return {.variable = [](const char* name) -> const char* { return std::getenv(name); },
            .user = user,
            .accountHome = std::move(accountHome)};
}

bool NoServerCanBeReached(const ServerSearch& search) { return Search(search).NothingLeadsToAServer(); }

}  // namespace vanishio
