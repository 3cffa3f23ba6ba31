#pragma once
// A program started for a test or a measurement, with its environment
// changed as asked and one of its output descriptors read back through a
// pipe (the others go where they went, or nowhere). Killed and reaped if it
// is still running when this goes.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

namespace vanishio::testing {

struct ChildSpec {
    std::vector<std::string> argv = {};   // argv[0] is looked up on PATH
    std::vector<std::string> unset = {};  // environment variables it does not get
    std::vector<std::string> set = {};    // NAME=value, in place of any NAME it would get
    int piped = -1;                       // this descriptor of its own is read back; -1: none
    bool quiet = false;                   // its standard output and error, unless piped, go nowhere
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildSpec& spec);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Readable once it has ended: for poll beside other descriptors.
    int PidFd() const { return pidfd_.get(); }
    // Taken just before it was started.
    std::chrono::steady_clock::time_point StartedAt() const { return startedAt_; }

    bool Running();
    // Its wait status once it has ended, waiting at most `timeout`. What it
    // writes to the piped descriptor meanwhile is kept, so that a child with
    // much to say is not held up on a full pipe.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Waits for it to end, however long; its wait status and, if asked, what it used.
    int Reap(rusage* usage = nullptr);
    void Signal(int signal) const;

    // From the piped descriptor: one line (without its newline), or
    // everything up to its end.
    std::string ReadLine();
    std::string ReadAll();
    // Up to `size` bytes as they come; 0 at the end.
    std::size_t Read(char* into, std::size_t size);

private:
    pid_t pid_ = -1;
    UniqueFd pidfd_;
    UniqueFd readEnd_;
    std::chrono::steady_clock::time_point startedAt_;
    std::optional<int> status_;
    std::string kept_;  // read from the pipe while waiting
};

// Whether a wait status is a normal exit with `code`.
bool ExitedWith(std::optional<int> status, int code);

// Whether a program of that name can be started: one on PATH that may be run.
bool Installed(const std::string& program);

}  // namespace vanishio::testing
