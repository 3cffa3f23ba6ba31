#pragma once
// Waiting in a test for something that must happen: for it, never for a
// fixed time, with a bound only against a hang.

#include <chrono>
#include <functional>

namespace vanishio::testing {

// How long a wait for something that must happen may take before the test
// calls it a hang. Only a hang: the machine may stand still for seconds, so
// no test reads anything into how long a wait took.
constexpr std::chrono::milliseconds kPatience{30000};

// Polls `done` every few milliseconds, running `pump` in between, until it
// holds or `timeout` passes; whether it held.
bool Eventually(const std::function<bool()>& done, const std::function<void()>& pump = {},
                std::chrono::milliseconds timeout = kPatience);

}  // namespace vanishio::testing
