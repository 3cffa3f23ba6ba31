#pragma once
// A signal whose default would end the program where a failed call can say
// what went wrong instead.

#include <signal.h>

namespace vanishio {

inline void IgnoreSignal(int signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(signal, &ignore, nullptr);
}

}  // namespace vanishio
