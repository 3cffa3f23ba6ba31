#pragma once
// The bus part, opened: from the program's private module in the shared
// build (OpenBridgeLoaded.cpp), linked in in the static one
// (OpenBridgeLinked.cpp). None where it cannot be had: then nothing is
// heard, and nothing else changes.

#include <memory>

#include "platform/atspi/Bridge.h"

namespace vanishio::atspi {

struct ModuleCloser {
    void operator()(void* module) const;
};

struct OpenedBridge {
    std::unique_ptr<void, ModuleCloser> module;  // outlives the bridge, whose code it holds
    std::unique_ptr<AccessibilityBridge> bridge;
};

OpenedBridge OpenBridge(AccessibilityHooks hooks);

}  // namespace vanishio::atspi
