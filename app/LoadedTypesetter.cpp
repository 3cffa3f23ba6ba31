// The fonts of the shared build: cairo, fontconfig and FreeType are loaded
// with the program's private module the first time a text is needed, which is
// after the splash is on the display, so that the dozen libraries under them
// are not loaded and relocated before the splash. The module lies at a fixed
// place relative to the program (VANISHIO_FONTS_MODULE), in the build tree as
// where it is installed.

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/BesideProgram.h"
#include "platform/Desktop.h"
#include "runtime/TypesetterModule.h"

namespace vanishio {

namespace {

struct ModuleCloser {
    void operator()(void* module) const { dlclose(module); }
};
using Module = std::unique_ptr<void, ModuleCloser>;

class LoadedTypesetter final : public Typesetter {
public:
    LoadedTypesetter(Module module, std::unique_ptr<Typesetter> fonts)
        : module_(std::move(module)), fonts_(std::move(fonts)) {}
    const TextFace& Face(const FontSpec& wanted, int dpi) override { return fonts_->Face(wanted, dpi); }

private:
    Module module_;  // outlives the fonts, whose code it holds
    std::unique_ptr<Typesetter> fonts_;
};

}  // namespace

std::unique_ptr<Typesetter> OpenTypesetter() {
    const Expected<std::filesystem::path> found = BesideProgram(VANISHIO_FONTS_MODULE);
    if (!found) throw PlatformError(found.error().message);
    const std::filesystem::path& path = found.value();
    // Closing the module does not unmap it (RTLD_NODELETE): fontconfig and
    // cairo keep caches for the life of the process, which must stay
    // reachable through their own globals until the program has ended.
    Module module(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!module) throw PlatformError("cannot load the fonts module: " + std::string(dlerror()));
    auto* entry = reinterpret_cast<TypesetterModuleEntry*>(dlsym(module.get(), kTypesetterModuleEntry));
    if (!entry) throw PlatformError("the fonts module " + path.string() + " has no entry " + kTypesetterModuleEntry);
    std::unique_ptr<Typesetter> fonts = entry();
    return std::make_unique<LoadedTypesetter>(std::move(module), std::move(fonts));
}

}  // namespace vanishio
