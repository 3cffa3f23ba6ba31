#pragma once
// An X server of a test's own (Xvfb, 1024x768, no TCP), on the first free
// display, which it names through -displayfd. Gone with this object.

#include <string>

#include "tests/support/ChildProcess.h"

namespace vanishio::testing {

class PrivateXServer {
public:
    PrivateXServer();

    bool Ready() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }  // ":N"
    // Ends the server with `signal` and waits until it has gone.
    void Kill(int signal);

private:
    ChildProcess xvfb_;
    std::string name_;
};

}  // namespace vanishio::testing
