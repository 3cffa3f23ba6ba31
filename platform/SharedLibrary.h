#pragma once
// A shared library opened at run time rather than linked, so that loading
// it waits until it is needed, after the first screen is up: the sound's
// libraries, and the X extensions' of the hand-over between screens.
//
// Once opened, a library stays mapped (RTLD_NODELETE): libcanberra, ALSA and
// libpulse keep global state (ALSA's parsed configuration, canberra's driver
// modules, libpulse's log target) that is not made to be unloaded, and its
// memory would read as leaked; Xlib keeps the extensions' hooks for the
// life of the display.

#include <dlfcn.h>

namespace vanishio {

class SharedLibrary {
public:
    // Whether the library is loaded where it is not yet, or only taken where
    // something else has loaded it already.
    enum class Opening { load, ifLoaded };

    explicit SharedLibrary(const char* name, Opening opening = Opening::load)
        : handle_(::dlopen(name,
                           RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE | (opening == Opening::ifLoaded ? RTLD_NOLOAD : 0))) {}
    ~SharedLibrary() {
        if (handle_) ::dlclose(handle_);
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    // The function `name`, typed as `Declared` (the header's declaration,
    // named only in decltype: a reference to the function itself would link
    // the program to the library wherever the optimiser leaves it in).
    template <class Declared>
    Declared* Find(const char* name) const {
        return handle_ ? reinterpret_cast<Declared*>(::dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_;
};

}  // namespace vanishio
