#include "app/Runner.h"

#include <cstdio>

#include "app/SceneCommands.h"
#include "app/WindowRun.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"

namespace hw {

void RunHeadlessFrames(World& world, int64_t frames) {
    for (int64_t f = 0; f < frames && !world.QuitRequested(); ++f) {
        const int64_t n = world.Time().FrameCount();
        world.Frame(HeadlessFrameEnd(n + 1) - HeadlessFrameEnd(n));
    }
}

int Run(const Options& options) {
    if (options.lint) return RunLintCommand(options);
    World world;
    world.GetRandom().Seed(options.seed);
    InstallPhysics(world);
    if (!options.inputFile.empty()) {
        std::string error;
        auto input = ScriptedInput::Load(options.inputFile, error);
        if (!input) {
            std::fprintf(stderr, "hatchway: %s\n", error.c_str());
            return 1;
        }
        world.SetInputSource(std::move(input));
    }
    if (options.store != ":memory:")
        world.SetStore(OpenSqliteStore(options.store.empty() ? DefaultStorePath() : options.store,
                                       world.GetLog()));
    if (!StartScenes(world, options)) return 1;
#if HATCHWAY_HAS_WINDOW
    if (!options.headless) {
        const int code = RunInWindow(world, options);
        if (options.dump) PrintDump(world);
        return code;
    }
#endif
    // Headless without a frame count runs one second of game.
    RunHeadlessFrames(world, options.frames >= 0 ? options.frames : 60);
    if (options.dump) PrintDump(world);
    return 0;
}

}  // namespace hw
