// The bus part from the program's private module, which lies at a fixed
// place relative to the program (VANISHIO_ACCESSIBILITY_MODULE), in the
// build tree as where it is installed. It stays mapped once opened
// (RTLD_NODELETE), as the libraries under it keep state of their own.

#include <dlfcn.h>

#include "platform/BesideProgram.h"
#include "platform/atspi/OpenBridge.h"

namespace vanishio::atspi {

void ModuleCloser::operator()(void* module) const { dlclose(module); }

OpenedBridge OpenBridge(AccessibilityHooks hooks) {
    const Expected<std::filesystem::path> path = BesideProgram(VANISHIO_ACCESSIBILITY_MODULE);
    if (!path) return {};
    OpenedBridge opened;
    opened.module.reset(dlopen(path.value().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!opened.module) return {};
    auto* entry = reinterpret_cast<AccessibilityModuleEntry*>(dlsym(opened.module.get(), kAccessibilityModuleEntry));
    if (!entry) return {};
    opened.bridge = entry(std::move(hooks));
    return opened;
}

}  // namespace vanishio::atspi
