/*
 * Reads per-thread counters from /proc and turns two readings of the same process into a printed
 * report. A caller samples once, lets the process wait, samples again and passes both maps,
 * earlier one first; threads are matched between them by thread id. The counters are running
 * totals, so only the difference between two samples says what happened in the interval.
 */
#include "ThreadSamples.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vanishio::bench {

std::map<int, ThreadCounts> SampleThreads(pid_t pid) {
    std::map<int, ThreadCounts> threads;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    // With the error code, a task directory that cannot be opened gives an empty map instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        const int tid = std::atoi(entry.path().filename().c_str());
        ThreadCounts counts;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            // The extraction stops at white space, so a thread named "a b" is recorded as "a".
            if (key == "Name:") in >> counts.name;
            if (key == "voluntary_ctxt_switches:") in >> counts.voluntary;
            if (key == "nonvoluntary_ctxt_switches:") in >> counts.involuntary;
        }
        std::ifstream statFile(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), {});
        // The name field sits in parentheses and may itself hold spaces or ")", so fields are
        // counted from the last ")". In "7 (a b) S 1 ...", skipping two characters lands on "S",
        // which is field 3; utime and stime are fields 14 and 15.
        if (const auto close = stat.rfind(')'); close != std::string::npos) {
            std::istringstream in(stat.substr(close + 2));
            std::string field;
            long utime = 0, stime = 0;
            for (int i = 3; i <= 15 && in >> field; ++i) {
                if (i == 14) utime = std::atol(field.c_str());
                if (i == 15) stime = std::atol(field.c_str());
            }
            counts.ticks = utime + stime;
        }
        std::ifstream schedstat(entry.path() / "schedstat");
        // Without a readable schedstat, cpuNanos keeps its -1, which ReportIdle takes as no
        // reading.
        if (long long ns = 0; schedstat >> ns) counts.cpuNanos = ns;
        threads[tid] = counts;
    }
    return threads;
}

bool ReportIdle(const std::string& screen, double seconds, const std::map<int, ThreadCounts>& before,
                const std::map<int, ThreadCounts>& after) {
    long wakeups = 0, ticks = 0;
    long long nanos = 0;
    std::string detail;
    for (const auto& [tid, a] : after) {
        const auto b = before.find(tid);
        const ThreadCounts zero{};
        // A thread missing from the first sample is measured from zero, so its switches and ticks
        // since it began all count.
        const ThreadCounts& from = b == before.end() ? zero : b->second;
        const long w = a.voluntary - from.voluntary + a.involuntary - from.involuntary;
        const long t = a.ticks - from.ticks;
        const long long n = a.cpuNanos >= 0 && from.cpuNanos >= 0 ? a.cpuNanos - from.cpuNanos : 0;
        wakeups += w;
        ticks += t;
        nanos += n;
        char line[160];
        std::snprintf(line, sizeof line, "    thread %d (%s)%s: %ld switches, %ld ticks, %.3f ms CPU\n", tid,
                      a.name.c_str(), b == before.end() ? " new" : "", w, t, static_cast<double>(n) / 1e6);
        detail += line;
    }
    for (const auto& [tid, b] : before)
        if (!after.contains(tid)) detail += "    thread " + std::to_string(tid) + " (" + b.name + ") ended\n";
    std::printf("idle %-10s %.0f s, %zu threads: %ld wake-ups, %ld CPU ticks, %.3f ms CPU\n%s", screen.c_str(), seconds,
                after.size(), wakeups, ticks, static_cast<double>(nanos) / 1e6, detail.c_str());
    // The nanoseconds are printed but do not decide the result.
    return wakeups == 0 && ticks == 0;
}

}  // namespace vanishio::bench
