#pragma once
// What the probe's parts share: the clock every time is taken on
// (steady_clock, the clock the program's trace uses, in nanoseconds) and its
// one way of giving up.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace vanishio::bench {

using Nanos = std::int64_t;

inline Nanos Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
inline double Ms(Nanos n) { return static_cast<double>(n) / 1e6; }
inline void SleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

[[noreturn]] inline void Die(const std::string& message) {
    std::fprintf(stderr, "vanishio-xprobe: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace vanishio::bench
