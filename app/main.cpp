// The hatchway program: runs the game headless (fixed 1/60 s frames) or in a window.
#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"

#ifdef __ANDROID__
// SDL's Android activity loads the program as a library and calls this.
extern "C" int SDL_main(int argc, char** argv) {
#else
int main(int argc, char** argv) {
#endif
    std::string error;
    auto options = hw::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "hatchway: %s\n%s", error.c_str(), hw::UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(hw::UsageText(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("hatchway %s\n", HATCHWAY_VERSION);
        return 0;
    }
    return hw::Run(*options);
}
