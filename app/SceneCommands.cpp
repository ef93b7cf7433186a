#include "app/SceneCommands.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/scene/Lint.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneWriter.h"

namespace hw {

bool StartScenes(World& world, const Options& options) {
    SceneErrors errors;
    RegisterScenes(world, Assets::Of(world), errors);
    for (const auto& e : errors) world.GetLog().Error(e.Format());
    int scene = options.scene >= 0 ? options.scene : 0;
    // Without a start scene (and none asked for) the game opens on the first scene it has; with
    // no scenes at all the program runs an empty world.
    if (options.scene < 0 && !world.Scenes().count(scene)) {
        if (world.Scenes().empty()) return true;
        scene = world.Scenes().begin()->first;
    }
    return world.LoadSceneNow(scene);
}

namespace {
nlohmann::json DumpWithLog(World& world) {
    nlohmann::json dump = DumpWorld(world);
    nlohmann::json log = nlohmann::json::array();
    for (const LogLine& line : world.GetLog().Lines())
        log.push_back({{"level", LogLevelName(line.level)}, {"text", line.text}});
    dump["log"] = std::move(log);
    return dump;
}
}  // namespace

void PrintDump(World& world) {
    std::printf("%s\n", DumpWithLog(world).dump(2).c_str());
}

void PrintDumpLine(World& world) {
    std::printf("%s\n", DumpWithLog(world).dump().c_str());
}

int RunLintCommand(const Options& options) {
    return RunLint(options.lintFiles, stdout);
}

}  // namespace hw
