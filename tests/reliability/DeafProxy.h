#pragma once
// A display of the test's own in front of a real one: it passes one client's
// connection through until told to stop reading from the client, and from
// then on the client's next request meets a socket that takes nothing more,
// as when its server goes away while the client is writing. Events from the
// server still reach the client, so that it can be made to write.

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <thread>

#include "platform/UniqueFd.h"
#include "tests/support/Eventually.h"

namespace vanishio::testing {

class DeafProxy {
public:
    // `display` is the real display's name, ":N".
    explicit DeafProxy(const std::string& display)
        : server_(std::string("/tmp/.X11-unix/X") + display.substr(display.find(':') + 1)),
          wake_(::eventfd(0, EFD_CLOEXEC)) {
        // An abstract name, so that nothing is left on the disk and no
        // private server can take the number from under it.
        for (number_ = 40000 + ::getpid() % 20000; number_ < 65000; ++number_) {
            UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number_);
            sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
            name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd.get(), 1) == 0) {
                listener_ = std::move(fd);
                break;
            }
        }
        thread_ = std::jthread([this] { PassThrough(); });
    }
    DeafProxy(const DeafProxy&) = delete;
    DeafProxy& operator=(const DeafProxy&) = delete;
    ~DeafProxy() {
        Signal(kEnd);
        thread_.join();
    }

    bool Ready() const { return listener_.get() >= 0 && wake_.get() >= 0; }
    std::string Name() const { return ":" + std::to_string(number_); }
    // Returns once the client's next request can reach nothing: whatever
    // the client writes after is refused, however late the passing thread
    // runs. False if the connection had ended before.
    [[nodiscard]] bool StopReading() {
        Signal(kDeaf);
        return deafened_.wait_for(kPatience) == std::future_status::ready;
    }

private:
    static constexpr std::uint64_t kDeaf = 1, kEnd = 1000;

    void Signal(std::uint64_t what) const { [[maybe_unused]] const auto n = ::write(wake_.get(), &what, sizeof what); }

    static UniqueFd Connect(const std::string& path) {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return UniqueFd();
        return fd;
    }

    // Copies what is there from one end to the other; false once `from` ends.
    static bool Pass(int from, int to) {
        char buffer[65536];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::send(to, buffer + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
            if (w <= 0) return false;
            done += w;
        }
        return true;
    }

    void PassThrough() {
        pollfd first[] = {{.fd = listener_.get(), .events = POLLIN, .revents = 0},
                          {.fd = wake_.get(), .events = POLLIN, .revents = 0}};
        if (::poll(first, 2, -1) <= 0 || !(first[0].revents & POLLIN)) return;
        const UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        const UniqueFd server = Connect(server_);
        if (client.get() < 0 || server.get() < 0) return;
        bool deaf = false;
        for (;;) {
            pollfd fds[] = {{.fd = wake_.get(), .events = POLLIN, .revents = 0},
                            {.fd = server.get(), .events = POLLIN, .revents = 0},
                            {.fd = deaf ? -1 : client.get(), .events = POLLIN, .revents = 0}};
            if (::poll(fds, 3, -1) < 0) return;
            if (fds[0].revents & POLLIN) {
                std::uint64_t what = 0;
                if (::read(wake_.get(), &what, sizeof what) != sizeof what || what >= kEnd) return;
                deaf = true;
                // What the client wrote before this still goes through, so
                // that no request of its is left unanswered: one cut off
                // half-way would leave it waiting for a reply for ever,
                // rather than meeting the refused write.
                ::shutdown(client.get(), SHUT_RD);
                while (Pass(client.get(), server.get())) {
                }
                deaf_.set_value();
            }
            if ((fds[1].revents & (POLLIN | POLLHUP)) && !Pass(server.get(), client.get())) return;
            if (!deaf && (fds[2].revents & (POLLIN | POLLHUP)) && !Pass(client.get(), server.get())) return;
        }
    }

    std::string server_;
    UniqueFd wake_;
    UniqueFd listener_;
    int number_ = 0;
    std::promise<void> deaf_;
    std::future<void> deafened_ = deaf_.get_future();
    std::jthread thread_;
};

}  // namespace vanishio::testing
