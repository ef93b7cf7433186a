// The hatchway program: runs the game headless (fixed 1/60 s frames) or in a window.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/TextFile.h"

#ifdef __ANDROID__
// SDL's Android activity loads the program as a library and calls this.
extern "C" int SDL_main(int argc, char** argv) {
#else
int main(int argc, char** argv) {
#endif
    // A write past the size a file may have (a full disk, a limit set on the process) fails and
    // is reported like any failed write, instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    auto options = hw::ParseOptions(argc, argv, error);
    if (!options) {
        const bool autoplay = argc > 1 && std::strcmp(argv[1], "autoplay") == 0;
        std::fprintf(stderr, "hatchway: %s\n%s", error.c_str(),
                     autoplay ? hw::AutoplayUsageText() : hw::UsageText());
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
    int code = hw::Run(*options);
    // What went to the standard output (a dump, the bot's table) must have reached it.
    if (const std::string problem = hw::CloseFile(stdout); !problem.empty()) {
        std::fprintf(stderr, "hatchway: cannot write the output: %s\n", problem.c_str());
        code = 1;
    }
    return code;
}
