#include "app/Runner.h"

#include <algorithm>
#include <cstdio>

#include "app/Autoplay.h"
#include "app/SceneCommands.h"
#include "app/WindowRun.h"
#include "engine/core/Log.h"
#if HATCHWAY_HAS_WINDOW
#include "engine/backends/SdlAssets.h"
#include "engine/backends/Window.h"
#endif
#include "engine/backends/ads/AdSimulation.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"

namespace hw {

namespace {
// SDL's per-app folder (on a phone the app's private storage), else the XDG data folder.
std::string DefaultStoreFile() {
#if HATCHWAY_HAS_WINDOW
    if (const std::string folder = PreferenceFolder(); !folder.empty())
        return folder + "settings.db";
#endif
    return DefaultStorePath();
}
}  // namespace

void RunHeadlessFrames(World& world, int64_t frames, const Options* options) {
    for (int64_t f = 0; f < frames && !world.QuitRequested(); ++f) {
        const int64_t n = world.Time().FrameCount();
        world.Frame(HeadlessFrameEnd(n + 1) - HeadlessFrameEnd(n));
        if (options) AfterFrame(world, *options);
    }
}

std::unique_ptr<InputSource> RecordedInput(std::unique_ptr<InputSource> source,
                                           const Options& options, std::string& error) {
    if (options.recordFile.empty()) return source;
    std::string replay = "# recorded by hatchway; replay: hatchway --headless --seed " +
                         std::to_string(options.seed) + " --size " + std::to_string(options.width) +
                         "x" + std::to_string(options.height);
    if (options.scene >= 0) replay += " --scene " + std::to_string(options.scene);
    replay += " --input " + options.recordFile;
    return InputRecorder::Open(options.recordFile, std::move(source), replay, error);
}

void AfterFrame(World& world, const Options& options) {
    if (std::binary_search(options.dumpAt.begin(), options.dumpAt.end(), world.Time().FrameCount()))
        PrintDumpLine(world);
}

bool TraceFile::Open(World& world, const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    world.GetTrace().SetSink([f = file_](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
    });
    world_ = &world;
    return true;
}

TraceFile::~TraceFile() {
    if (!file_) return;
    world_->GetTrace().SetSink({});
    std::fclose(file_);
}

namespace {
// The simulated ad networks, with the --ads settings or the defaults. In a window the player
// plays (not a counted or recorded run), full-screen adverts wait for the player to close them.
bool InstallAdNetworks(World& world, const Options& options) {
    AdSimulationSettings settings;
    if (!options.adsFile.empty()) {
        std::string error;
        std::optional<AdSimulationSettings> read;
        if (auto file = SettingsFile::Load(options.adsFile, error))
            read = AdSimulationSettings::FromFile(*file, error);
        if (!read) {
            std::fprintf(stderr, "hatchway: %s\n", EscapeControls(error).c_str());
            return false;
        }
        settings = *read;
    }
    settings.interactive = !options.headless && options.frames < 0 && options.recordFile.empty();
    AdSimulation::Install(world, settings);
    return true;
}
}  // namespace

bool SetUpWorld(World& world, TraceFile& trace, const Options& options,
                std::unique_ptr<InputSource> input, StoreByDefault store) {
    const auto refuse = [](const std::string& reason) {
        std::fprintf(stderr, "hatchway: %s\n", EscapeControls(reason).c_str());
        return false;
    };
    if (!options.traceFile.empty() && !trace.Open(world, options.traceFile))
        return refuse("cannot write the trace to " + options.traceFile);
    world.GetRandom().Seed(options.seed);
    InstallPhysics(world);
    world.SetScreenSize(
        Vec2(static_cast<float>(options.width), static_cast<float>(options.height)));
    std::string error;
    if (!input && !options.inputFile.empty()) {
        input = ScriptedInput::Load(options.inputFile, error);
        if (!input) return refuse(error);
    }
    if (input) {
        input = RecordedInput(std::move(input), options, error);
        if (!input) return refuse(error);
        world.SetInputSource(std::move(input));
    }
    if (options.store == ":memory:" || (options.store.empty() && store == StoreByDefault::memory))
        return true;
    world.SetStore(OpenSqliteStore(options.store.empty() ? DefaultStoreFile() : options.store,
                                   world.GetLog()));
    return true;
}

int Run(const Options& options) {
#if defined(__ANDROID__) && HATCHWAY_HAS_WINDOW
    // The assets are packed inside the app's package, read through SDL.
    SetDefaultAssetSource(MakeSdlAssetSource(""));
#endif
    if (options.lint) return RunLintCommand(options);
    if (options.autoplay) return RunAutoplay(options);
    World world;
    TraceFile trace;
    if (!SetUpWorld(world, trace, options, nullptr, StoreByDefault::settingsFile)) return 1;
    if (!InstallAdNetworks(world, options)) return 1;
    if (!StartScenes(world, options)) return 1;
#if HATCHWAY_HAS_WINDOW
    if (!options.headless) {
        const int code = RunInWindow(world, options);
        if (options.dump) PrintDump(world);
        return code;
    }
#endif
    // Headless without a frame count runs one second of game.
    RunHeadlessFrames(world, options.frames >= 0 ? options.frames : 60, &options);
    if (options.dump) PrintDump(world);
    return 0;
}

}  // namespace hw
