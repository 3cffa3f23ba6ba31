/*
 * Starts Xvfb with its standard output piped and reads back the display number it writes there;
 * without a number the name stays empty and Ready() answers false.
 */
#include "tests/support/PrivateXServer.h"

#include <unistd.h>

#include "tests/support/Observer.h"

namespace vanishio::testing {

PrivateXServer::PrivateXServer()
    : xvfb_({.argv = {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
             .piped = STDOUT_FILENO,
             .quiet = true}) {
    if (!xvfb_.Started()) return;
    const std::string number = xvfb_.ReadLine();
    if (!number.empty()) name_ = ":" + number;
}

void PrivateXServer::Kill(int signal) {
    xvfb_.Signal(signal);
    xvfb_.Wait(kPatience);
}

}  // namespace vanishio::testing
