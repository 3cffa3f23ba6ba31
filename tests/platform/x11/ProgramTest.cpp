// The program itself, started as the user starts it: the splash comes up
// drawn, and it ends with one line when there is no display or the display
// goes away. How soon the splash is up is a figure of bench/ (vanishio-xprobe
// startup), not something a test here could judge.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "X11Fixture.h"

extern char** environ;

namespace vanishio::testing {
namespace {

// A child process with its standard error read back; killed if still
// running when it goes.
class Child {
public:
    Child(std::vector<std::string> argv, const std::vector<std::string>& unset, const std::vector<std::string>& set,
          bool errorToPipe = true) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('='));
            if (std::ranges::find(unset, name) == unset.end() &&
                std::ranges::none_of(set, [&](const std::string& s) { return s.starts_with(name + "="); }))
                env.push_back(entry);
        }
        env.insert(env.end(), set.begin(), set.end());
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (errorToPipe) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        readEnd_ = fds[0];
        if (rc != 0) pid_ = -1;
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (readEnd_ >= 0) ::close(readEnd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    // The wait status once it has ended within `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            else if (std::chrono::steady_clock::now() > until) break;
            else std::this_thread::sleep_for(2ms);
        }
        return status_;
    }
    void Signal(int sig) { ::kill(pid_, sig); }
    // What it wrote to standard error (once it has ended).
    std::string Errors() {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(readEnd_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
    // The first line it wrote (for Xvfb's -displayfd).
    std::string ReadLine() {
        std::string line;
        char c;
        while (::read(readEnd_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    int ReadFd() const { return readEnd_; }

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
    std::optional<int> status_;
};

bool EndedWith(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

TEST(ProgramTest, WithoutADisplayItSaysSoInOneLineAndFails) {
    Child program({VANISHIO_PROGRAM}, {"DISPLAY"}, {});
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(EndedWith(program.Wait(kPatience), 1));
    EXPECT_EQ(program.Errors(), "vanishio: cannot open the X display (DISPLAY is not set)\n");

    Child elsewhere({VANISHIO_PROGRAM}, {}, {"DISPLAY=:4711"});
    EXPECT_TRUE(EndedWith(elsewhere.Wait(kPatience), 1));
    EXPECT_EQ(elsewhere.Errors(), "vanishio: cannot open the X display \":4711\"\n");
}

TEST(ProgramTest, LosingTheDisplayEndsItWithOneLine) {
    // A display of its own, to pull away from under the program: Xvfb
    // writes its number to the descriptor named by -displayfd.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    pid_t xvfb = -1;
    {
        std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen", "0", "640x480x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            GTEST_SKIP() << "Xvfb is not installed";
        }
    }
    std::string number;
    for (char c; ::read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    ::close(fds[0]);
    ASSERT_FALSE(number.empty());
    const std::string display = ":" + number;

    Child program({VANISHIO_PROGRAM}, {}, {"DISPLAY=" + display});
    {
        auto watcher = Observer::Open(display.c_str());
        ASSERT_TRUE(watcher);
        EXPECT_TRUE(Eventually([&] { return !watcher->ClientsNamed("     Vanishio v1.0").empty(); }, nullptr));
    }  // closed before the display goes
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    const auto status = program.Wait(kPatience);
    EXPECT_TRUE(EndedWith(status, 1)) << "still running, or ended otherwise";
    EXPECT_EQ(program.Errors(), "vanishio: lost the connection to the X display\n");
}

TEST_F(X11Test, SplashIsDrawnOnceStarted) {
    Child program({VANISHIO_PROGRAM}, {}, {}, false);
    ASSERT_TRUE(program.Started());
    unsigned long splash = 0;
    ASSERT_TRUE(Eventually(
        [&] {
            const auto found = observer->ClientsNamed("     Vanishio v1.0");
            splash = found.empty() ? 0 : found.front();
            return splash != 0;
        },
        [] { std::this_thread::sleep_for(1ms); }));
    // Drawn: the middle of the window is the picture, not the black the
    // window starts with.
    const Geometry g = observer->ClientGeometry(splash);
    EXPECT_TRUE(Eventually([&] { return observer->PixelAt(g.x + g.width / 2, g.y + g.height / 2) != 0; },
                           [] { std::this_thread::sleep_for(1ms); }))
        << "the splash stayed black";
    program.Signal(SIGTERM);
    EXPECT_TRUE(program.Wait(kPatience)) << "still running after SIGTERM";
    EXPECT_TRUE(Eventually([&] { return observer->ClientsNamed("     Vanishio v1.0").empty(); }, nullptr));
}

}  // namespace
}  // namespace vanishio::testing
