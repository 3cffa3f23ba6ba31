/*
 * Starts a program with a chosen environment and, if wanted, one of its output descriptors on a
 * pipe, then waits for it, signals it and reads what it writes. The exit status can be collected
 * from the system only once, so whichever of Running, Wait and Reap gets it first stores it for
 * the others. Wait also empties the pipe while it waits, and the read methods hand out that kept
 * text before they turn to the pipe. A child still running at destruction is killed and reaped.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace vanishio::testing {

ChildProcess::ChildProcess(const ChildSpec& spec) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Setting "LANG=C" drops an inherited LANG but keeps LANGUAGE, because the comparison
        // includes the equals sign.
        const std::string name = entry.substr(0, entry.find('='));
        if (std::ranges::find(spec.unset, name) == spec.unset.end() &&
            std::ranges::none_of(spec.set, [&](const std::string& s) { return s.starts_with(name + "="); }))
            env.push_back(entry);
    }
    env.insert(env.end(), spec.set.begin(), spec.set.end());
    // These arrays only point into the strings of spec and env, so env must be complete by now:
    // growing it later could move them. Both lists end in a null pointer, as the spawn call
    // requires.
    std::vector<char*> args, envp;
    for (const std::string& a : spec.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own ends out of the child; the copy made by dup2 lacks the
    // flag and is the one that survives.
    if (spec.piped >= 0 && ::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int out : {STDOUT_FILENO, STDERR_FILENO})
        if (spec.quiet && out != spec.piped) posix_spawn_file_actions_addopen(&actions, out, "/dev/null", O_WRONLY, 0);
    if (spec.piped >= 0) posix_spawn_file_actions_adddup2(&actions, fds[1], spec.piped);
    startedAt_ = std::chrono::steady_clock::now();
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or reading would never reach the end of the output
    // after the child exits.
    if (spec.piped >= 0) {
        ::close(fds[1]);
        readEnd_ = UniqueFd(fds[0]);
    }
    if (pid_ > 0) pidfd_ = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        ::kill(pid_, SIGKILL);
        Reap();
    }
}

bool ChildProcess::Running() {
    // Once the status is stored the child is no longer asked about, since its process id may by
    // then belong to another process.
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
}

// Gives the wait status, or nothing if the time runs out first. Emptying the pipe matters: a child
// that fills it would block in its write and never exit.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Running() && std::chrono::steady_clock::now() < until) {
        if (readEnd_.get() < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        pollfd fd{readEnd_.get(), POLLIN, 0};
        // After a hang-up poll returns at once each time, so the empty read below has to sleep or
        // the loop would spin.
        if (::poll(&fd, 1, 1) > 0 && (fd.revents & (POLLIN | POLLHUP))) {
            char buffer[4096];
            const ssize_t n = ::read(readEnd_.get(), buffer, sizeof buffer);
            if (n > 0) kept_.append(buffer, static_cast<std::size_t>(n));
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the other end is closed
        }
    }
    return status_;
}

// Waits without a time limit. The usage is filled in only if this call collects the child; after
// Running or Wait has done so it is left untouched.
int ChildProcess::Reap(rusage* usage) {
    if (!status_ && pid_ > 0) {
        int status = 0;
        rusage used{};
        ::wait4(pid_, &status, 0, &used);
        status_ = status;
        if (usage) *usage = used;
    }
    return status_.value_or(-1);
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

std::string ChildProcess::ReadLine() {
    std::string line;
    if (const auto end = kept_.find('\n'); end != std::string::npos) {
        line = kept_.substr(0, end);
        kept_.erase(0, end + 1);
        return line;
    }
    line = std::exchange(kept_, {});
    // Reading one byte at a time takes nothing beyond the newline. With "ab" kept and "c", a
    // newline and "d" in the pipe, the result is "abc" and "d" stays there.
    for (char c; ::read(readEnd_.get(), &c, 1) == 1 && c != '\n';) line += c;
    return line;
}

std::string ChildProcess::ReadAll() {
    std::string text = std::exchange(kept_, {});
    char buffer[512];
    // Goes on until every copy of the write end is closed, so it blocks while the child keeps its
    // output open.
    for (ssize_t n; (n = ::read(readEnd_.get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

std::size_t ChildProcess::Read(char* into, std::size_t size) {
    if (!kept_.empty()) {
        const std::size_t n = std::min(size, kept_.size());
        kept_.copy(into, n);
        kept_.erase(0, n);
        return n;
    }
    const ssize_t n = readEnd_.get() >= 0 ? ::read(readEnd_.get(), into, size) : -1;
    // End of output, a read error and a missing pipe all give 0.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool ExitedWith(std::optional<int> status, int code) {
    // A child ended by a signal matches no code, nor does one that has not finished.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

bool Installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        const std::size_t end = std::min(dirs.find(':'), dirs.size());
        // An empty entry in PATH stands for the current directory.
        const std::string dir(dirs.substr(0, end));
        if (::access(((dir.empty() ? "." : dir) + "/" + program).c_str(), X_OK) == 0) return true;
        dirs.remove_prefix(std::min(end + 1, dirs.size()));
    }
    return false;
}

}  // namespace vanishio::testing
