/*
 * Polls a condition against a steady-clock deadline.
 */
#include "tests/support/Eventually.h"

#include <thread>

namespace vanishio::testing {

bool Eventually(const std::function<bool()>& done, const std::function<void()>& pump,
                std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // Looked at only after done() has failed, so even a zero timeout checks the condition
        // once.
        if (std::chrono::steady_clock::now() > until) return false;
        if (pump) pump();
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace vanishio::testing
