#pragma once
// What a process's threads have done, as the kernel counts it under /proc:
// the probe samples them before and after a screen waits for its button and
// reports the difference, so that a program idle while it waits is seen to be.

#include <sys/types.h>

#include <map>
#include <string>

namespace vanishio::bench {

struct ThreadCounts {
    std::string name;
    long voluntary = 0, involuntary = 0;  // context switches
    long ticks = 0;                       // utime + stime, clock ticks
    long long cpuNanos = -1;              // from schedstat, where the kernel keeps it
};

// Every thread of `pid` as it stands now, by thread id.
std::map<int, ThreadCounts> SampleThreads(pid_t pid);

// Prints what every thread did between two samples; true when nothing at all.
bool ReportIdle(const std::string& screen, double seconds, const std::map<int, ThreadCounts>& before,
                const std::map<int, ThreadCounts>& after);

}  // namespace vanishio::bench
