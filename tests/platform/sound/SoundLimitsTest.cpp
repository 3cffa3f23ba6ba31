// The real player where the machine holds back what sound needs: no thread
// to spare, a file-size limit of nothing, too few descriptors, little
// address space, a home that cannot be used. Each case runs in a child
// process of its own with the limit set there, against a private sound
// server; the child must end normally and say nothing, and where sound can
// still work the cue is heard from the server's sink.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/sound/CanberraSound.h"
#include "tests/support/PrivateSoundServer.h"

namespace vanishio {
namespace {

namespace fs = std::filesystem;
using testing::kPatienceWindows;

constexpr double kCueHertz = 600;
constexpr int kCannotSetUp = 77;  // the child could not set its case up
// Address space beyond what the child holds: enough to load the libraries
// and start a thread, not for libpulse's memory pools.
constexpr std::size_t kSpareAddressSpace = std::size_t{48} << 20;

struct ChildEnd {
    int status = 0;
    std::string said;  // its standard error
};

// `body` run in a forked child whose standard error is read back. The child
// ends with status 0 when `body` returns; `body` may first wait (HoldOn)
// until the parent lets it go on (Finish), so that what it plays is still
// playing while the parent listens.
class ForkedChild {
public:
    explicit ForkedChild(const std::function<void(const ForkedChild&)>& body) {
        int said[2], go[2];
        if (::pipe2(said, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(said[1], STDERR_FILENO);
            ::close(said[0]);
            ::close(go[1]);
            goRead_ = go[0];
            body(*this);
            std::_Exit(0);
        }
        ::close(said[1]);
        ::close(go[0]);
        saidRead_ = said[0];
        goWrite_ = go[1];
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    void HoldOn() const {
        char byte;
        if (::read(goRead_, &byte, 1) < 0) return;
    }

    // Whether it has ended already (its status is then kept for Finish).
    bool Ended() {
        if (!status_ && pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        }
        return status_.has_value();
    }

    ChildEnd Finish() {
        ChildEnd end;
        if (pid_ <= 0) return {-1, "no child"};
        ::close(goWrite_);
        char buffer[4096];
        for (ssize_t n; (n = ::read(saidRead_, buffer, sizeof buffer)) > 0;) end.said.append(buffer, n);
        ::close(saidRead_);
        if (status_) end.status = *status_;
        else ::waitpid(pid_, &end.status, 0);
        return end;
    }

private:
    pid_t pid_ = -1;
    int saidRead_ = -1, goWrite_ = -1, goRead_ = -1;
    std::optional<int> status_;
};

std::string Describe(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with " + std::to_string(WEXITSTATUS(status));
}

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) count += entry.path().filename() != "." ? 1 : 0;
    return count;
}

class SoundLimits : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::CanberraDriverInstalled("pulse")) GTEST_SKIP() << "libcanberra's pulse driver is not installed";
        if (!server_.Ready()) GTEST_SKIP() << server_.Failure();
        server_.UseInThisProcess();
        ::unsetenv("CANBERRA_DRIVER");
        fs::create_directories(cue_.parent_path());
        std::ofstream(cue_, std::ios::binary) << testing::ToneWave(kCueHertz, 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    // In the child: the player's output opened and the cue played; it
    // sounds as long as the output is kept.
    std::unique_ptr<SoundOutput> PlayTheCue() const {
        std::unique_ptr<SoundOutput> output = OpenCanberraOutput();
        if (!output) std::_Exit(kCannotSetUp);
        output->Stop();
        output->PlayFile(cue_);
        return output;
    }

    testing::PrivateSoundServer server_;
    fs::path root_ = fs::temp_directory_path() / ("vanishio-limits-" + std::to_string(::getpid()));
    fs::path cue_ = root_ / "cue.wav";
};

// libpulse grows its shared-memory pool by truncating a file, which under a
// file-size limit raises SIGXFSZ, whose default ends the process.
TEST_F(SoundLimits, UnderAFileSizeLimitOfNothingTheCueStillSounds) {
    testing::MonitorRecording recording(server_);
    ForkedChild child([&](const ForkedChild& self) {
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) std::_Exit(kCannotSetUp);
        const auto output = PlayTheCue();
        self.HoldOn();  // the cue's stream lives as long as the player
    });
    bool heard = false;
    for (std::size_t window = 0; !heard && !child.Ended() && window < kPatienceWindows; ++window)
        heard = testing::ToneSounds(recording.Read(testing::kToneWindow), kCueHertz);
    const ChildEnd end = child.Finish();
    ASSERT_NE(end.status, kCannotSetUp << 8) << "could not set the limit";
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << Describe(end.status);
    EXPECT_TRUE(heard) << "the cue never sounded";
    EXPECT_EQ(end.said, "");
}

// With no thread to spare the sound thread cannot start: the player stays
// silent, and the program goes on. The limit on processes holds only for a
// user other than root, so a child running as root becomes nobody first.
TEST(SoundThreadLimit, WithNoThreadToSpareTheCuesAreSilence) {
    ForkedChild child([](const ForkedChild&) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                ::setresuid(kNobody, kNobody, kNobody) != 0)
                std::_Exit(kCannotSetUp);
        }
        const rlimit one{1, 1};  // this process alone, whose threads count with it
        if (::setrlimit(RLIMIT_NPROC, &one) != 0) std::_Exit(kCannotSetUp);
        CanberraSound sound(std::nullopt);
        for (int i = 0; i < 4; ++i) sound.Play({R"(c:\WINDOWS\MEDIA\CHIMES.WAV)", "complete"});
    });
    const ChildEnd end = child.Finish();
    if (end.status == kCannotSetUp << 8) GTEST_SKIP() << "cannot become another user here to hold a thread limit";
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << Describe(end.status);
    EXPECT_EQ(end.said, "");
}

// libpulse fails here, and its own log would say so on standard error, nine
// lines or more a cue.
TEST_F(SoundLimits, WhereSoundCannotWorkTheCueSaysNothing) {
    const fs::path fileAsHome = root_ / "home";
    std::ofstream(fileAsHome) << "not a folder\n";
    struct Case {
        const char* what;
        std::function<bool()> limit;  // in the child; false: it could not be set
    } const cases[] = {
        {"a home that is a file",
         [&] {
             ::unsetenv("XDG_CONFIG_HOME");
             return ::setenv("HOME", fileAsHome.c_str(), 1) == 0;
         }},
        {"too few descriptors",
         [] {
             rlimit limit{};
             if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
             limit.rlim_cur = OpenDescriptors() + 1;
             return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
         }},
        {"little address space",
         [] {
             std::size_t pages = 0;
             if (!(std::ifstream("/proc/self/statm") >> pages)) return false;
             const rlimit limit{pages * ::sysconf(_SC_PAGESIZE) + kSpareAddressSpace, RLIM_INFINITY};
             return ::setrlimit(RLIMIT_AS, &limit) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForkedChild child([&](const ForkedChild&) {
            if (!c.limit()) std::_Exit(kCannotSetUp);
            (void)PlayTheCue();
        });
        const ChildEnd end = child.Finish();
        ASSERT_NE(end.status, kCannotSetUp << 8) << "could not set the case up";
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << Describe(end.status);
        EXPECT_EQ(end.said, "");
    }
}

}  // namespace
}  // namespace vanishio
