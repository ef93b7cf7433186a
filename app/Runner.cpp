/*
 * Carries out a command line: lint and autoplay go to their own commands, and the rest is played
 * in one world. That world is set up before its scenes start, with its configuration, trace,
 * random seed, physics, input and store, then the simulated ad networks. Frames then run in a
 * window, headless at full speed, or headless at the pace of real time when scenes are watched.
 * Output files stay open through the run and are closed at its end, where a failed write turns the
 * exit code into 1. Autoplay reuses the same set-up and headless frame loop.
 */
#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/Autoplay.h"
#include "app/SceneCommands.h"
#include "app/SceneWatch.h"
#include "app/WindowRun.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Configuration.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#if HATCHWAY_HAS_WINDOW
#include "engine/backends/SdlAssets.h"
#include "engine/backends/Window.h"
#elif defined(HATCHWAY_WINDOW_MODULE)
#include "app/WindowModule.h"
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
    // The folder is joined to the name with no separator added, so it has to end in one; an empty
    // folder falls through to DefaultStorePath.
    if (const std::string folder = PreferenceFolder(); !folder.empty())
        return folder + "settings.db";
#elif defined(HATCHWAY_WINDOW_MODULE)
    if (const WindowModule* window = LoadWindowModule())
        if (const std::string folder = window->preferenceFolder(); !folder.empty())
            return folder + "settings.db";
#endif
    return DefaultStorePath();
}
}  // namespace

void RunHeadlessFrames(World& world, int64_t frames, const Options* options) {
    for (int64_t f = 0; f < frames && !world.QuitRequested(); ++f) {
        // The step comes from the world's own frame count, not from f, so many calls for one frame
        // each, as PlayLevel makes, take the same steps as one long call.
        const int64_t n = world.Time().FrameCount();
        world.Frame(HeadlessFrameEnd(n + 1) - HeadlessFrameEnd(n));
        if (options) AfterFrame(world, *options);
    }
}

std::unique_ptr<InputSource> RecordedInput(std::unique_ptr<InputSource> source,
                                           const Options& options, OutputFiles& files,
                                           std::string& error) {
    if (options.recordFile.empty()) return source;
    std::string replay = "# recorded by hatchway; replay: hatchway --headless --seed " +
                         std::to_string(options.seed) + " --size " + std::to_string(options.width) +
                         "x" + std::to_string(options.height);
    if (options.scene >= 0) replay += " --scene " + std::to_string(options.scene);
    replay += " --input " + options.recordFile;
    auto recorder = InputRecorder::Open(options.recordFile, std::move(source), replay, error);
    // files gets only a plain pointer, as the recorder itself goes back to the caller; it has to
    // stay alive until files is closed.
    if (recorder) files.Watch(*recorder, options.recordFile);
    return recorder;
}

void AfterFrame(World& world, const Options& options) {
    if (std::binary_search(options.dumpAt.begin(), options.dumpAt.end(), world.Time().FrameCount()))
        PrintDumpLine(world);
}

bool OutputFiles::OpenTrace(World& world, const std::string& path) {
    trace_ = std::fopen(path.c_str(), "w");
    if (!trace_) return false;
    world.GetTrace().SetSink([f = trace_](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
    });
    world_ = &world;
    tracePath_ = path;
    return true;
}

void OutputFiles::Watch(InputRecorder& recorder, std::string path) {
    recorder_ = &recorder;
    recordPath_ = std::move(path);
}

std::string OutputFiles::Close() {
    const auto note = [&](const std::string& what, const std::string& path,
                          const std::string& problem) {
        // Only the first problem is kept: if the trace and the recording both fail, the trace's is
        // told, being closed first.
        if (!problem.empty() && problem_.empty())
            problem_ = "cannot write " + what + path + ": " + problem;
    };
    if (trace_) {
        // The sink holds the same FILE, so it is taken away before CloseFile; a line traced later
        // would otherwise be written to a closed file.
        world_->GetTrace().SetSink({});
        note("the trace to ", tracePath_, CloseFile(trace_));
        trace_ = nullptr;
    }
    if (recorder_) {
        note("the recording to ", recordPath_, recorder_->Close());
        recorder_ = nullptr;
    }
    // The pointers are now null but problem_ stays, so a second call closes nothing and gives the
    // same answer.
    return problem_;
}

OutputFiles::~OutputFiles() {
    // Covers early returns, such as a failed StartScenes; the problem text is dropped here, so a
    // caller that wants it calls Close first.
    Close();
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

bool SetUpWorld(World& world, OutputFiles& files, const Options& options,
                std::unique_ptr<InputSource> input, StoreByDefault store) {
    const auto refuse = [](const std::string& reason) {
        std::fprintf(stderr, "hatchway: %s\n", EscapeControls(reason).c_str());
        return false;
    };
    // The configuration supplied with the game is checked before anything runs. (An asset
    // folder without one, such as a test's, runs without it: the ad managers log that they have
    // none.)
    std::string error;
    if (const auto source = DefaultAssetSource(); source->Exists(Configuration::DefaultPath())) {
        auto configuration = Configuration::Read(*source, error);
        if (!configuration) return refuse(error);
        Configuration::Set(world, std::move(*configuration));
    }
    if (!options.traceFile.empty() && !files.OpenTrace(world, options.traceFile))
        return refuse("cannot write the trace to " + options.traceFile);
    world.GetRandom().Seed(options.seed);
    InstallPhysics(world);
    world.SetScreenSize(
        Vec2(static_cast<float>(options.width), static_cast<float>(options.height)));
    // A source handed in wins over options.inputFile: autoplay passes its bot, and a watched run
    // passes the script already loaded and wrapped.
    if (!input && !options.inputFile.empty()) {
        input = ScriptedInput::Load(options.inputFile, error);
        if (!input) return refuse(error);
    }
    if (input) {
        input = RecordedInput(std::move(input), options, files, error);
        if (!input) return refuse(error);
        world.SetInputSource(std::move(input));
    }
    // Returning here leaves the world with the store it already has. With no --store, autoplay
    // stops here while Run, which passes settingsFile, goes on to DefaultStoreFile; a --store FILE
    // is opened for both.
    if (options.store == ":memory:" || (options.store.empty() && store == StoreByDefault::memory))
        return true;
    world.SetStore(OpenSqliteStore(options.store.empty() ? DefaultStoreFile() : options.store,
                                   world.GetLog()));
    return true;
}

namespace {
// Headless with --watch: frames at the pace of real time (a designer watches the trace or the
// terminal), for --frames N or until the program is stopped; saves are taken between frames.
void RunWatchedHeadless(World& world, const Options& options, SceneWatch& watch) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int64_t f = 0; (options.frames < 0 || f < options.frames) && !world.QuitRequested(); ++f) {
        RunHeadlessFrames(world, 1, &options);
        watch.AfterFrame();
        // Each deadline counts from start, not from the previous frame, so delays do not add up:
        // frame 60 is due one second after start, and after a slow frame the next ones do not
        // sleep until they have caught up.
        std::this_thread::sleep_until(start + std::chrono::microseconds(HeadlessFrameEnd(f + 1)));
    }
}
}  // namespace

int Run(const Options& options) {
#if defined(__ANDROID__) && HATCHWAY_HAS_WINDOW
    // The assets are packed inside the app's package, read through SDL.
    SetDefaultAssetSource(MakeSdlAssetSource(""));
#endif
    if (options.lint) return RunLintCommand(options);
    if (options.autoplay) return RunAutoplay(options);
    World world;
    // Declared after world so that it is destroyed first: closing reaches into the world's trace
    // and the recorder the world holds.
    OutputFiles files;
    // Watched, the input goes through the watch (it keeps it for --watch=keep): the script's
    // here, the window's when the window opens.
    std::unique_ptr<SceneWatch> watch;
    std::unique_ptr<InputSource> input;
    if (options.watch != Options::Watch::off) {
        std::string error;
        watch = SceneWatch::Open(world, options.watch == Options::Watch::keep, error);
        if (watch && !options.inputFile.empty())
            input = ScriptedInput::Load(options.inputFile, error);
        if (!watch || (!options.inputFile.empty() && !input)) {
            std::fprintf(stderr, "hatchway: %s\n", EscapeControls(error).c_str());
            return 1;
        }
        // A headless run without a script hands Wrap a null source; in a window without one, input
        // stays null and SetUpWorld sets no source.
        if (options.headless || input) input = watch->Wrap(std::move(input));
    }
    if (!SetUpWorld(world, files, options, std::move(input), StoreByDefault::settingsFile))
        return 1;
    if (!InstallAdNetworks(world, options)) return 1;
    if (!StartScenes(world, options)) return 1;
    if (watch) watch->SceneStarted();
    int code = 0;
#if HATCHWAY_HAS_WINDOW
    // The else at the end of this branch takes the if (watch) below the #endif as its body, so no
    // statement may come between them. In a build with neither macro, that if stands alone and
    // frames run headless even without --headless.
    if (!options.headless)
        code = RunInWindow(world, options, files, watch.get());
    else
#elif defined(HATCHWAY_WINDOW_MODULE)
    if (!options.headless) {
        const WindowModule* window = LoadWindowModule();
        code = window ? window->runInWindow(world, options, files, watch.get()) : 1;
    } else
#endif
        if (watch)
        RunWatchedHeadless(world, options, *watch);
    else
        // Headless without a frame count runs one second of game.
        RunHeadlessFrames(world, options.frames >= 0 ? options.frames : 60, &options);
    if (options.dump) PrintDump(world);
    // Closed by hand, since the destructor could not change the exit code.
    if (const std::string problem = files.Close(); !problem.empty()) {
        std::fprintf(stderr, "hatchway: %s\n", EscapeControls(problem).c_str());
        code = 1;
    }
    return code;
}

}  // namespace hw
