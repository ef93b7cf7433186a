// Loads the window module from the program's own folder (built into the program only where the
// module is a file of its own).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/WindowModule.h"

namespace hw {

namespace {

// The folder of the running program, with its slash; "" if it cannot be told.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string whole(path, static_cast<size_t>(n));
    return whole.substr(0, whole.rfind('/') + 1);
}

const WindowModule* Load() {
    const std::string file = ProgramFolder() + HATCHWAY_WINDOW_MODULE;
    // Kept loaded until the process ends: the window's threads and SDL's exit handlers run
    // from it.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    const void* entry = handle ? dlsym(handle, "hatchway_window_module") : nullptr;
    if (!entry) {
        std::fprintf(stderr, "hatchway: no window: %s\n", dlerror());
        return nullptr;
    }
    return static_cast<const WindowModule*>(entry);
}

}  // namespace

const WindowModule* LoadWindowModule() {
    static const WindowModule* const module = Load();
    return module;
}

}  // namespace hw
