#include "app/WindowRun.h"

#if HATCHWAY_HAS_WINDOW

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "app/FramePacer.h"
#include "app/GameLoop.h"
#include "app/Runner.h"
#include "app/SceneWatch.h"
#include "engine/backends/Window.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"

namespace hw {

namespace {

using Clock = std::chrono::steady_clock;

Micros Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// Processor time of the whole program (every thread) so far.
Micros ProcessorTime() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<Micros>(t.tv_sec) * kMicrosPerSecond + t.tv_nsec / 1000;
}

void PrintFrameStats(std::vector<Micros> frames, Micros firstFrame, Micros wall, Micros cpu) {
    if (frames.empty()) return;
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (Micros f : frames) sum += static_cast<double>(f);
    const double mean = sum / static_cast<double>(frames.size()) / 1000.0;
    auto at = [&](double q) {
        return static_cast<double>(
                   frames[static_cast<size_t>(q * static_cast<double>(frames.size() - 1))]) /
               1000.0;
    };
    std::printf(
        "frames %zu after the first  mean %.2f ms (%.1f fps)  median %.2f ms  p95 %.2f ms  max "
        "%.2f ms  "
        "first frame after %.1f ms  processor %.2f cores\n",
        frames.size(), mean, mean > 0 ? 1000.0 / mean : 0.0, at(0.5), at(0.95), at(1.0),
        static_cast<double>(firstFrame) / 1000.0,
        wall > 0 ? static_cast<double>(cpu) / static_cast<double>(wall) : 0.0);
}

}  // namespace

void WatchLifecycle(Window& window, World& world) {
    // Before the system suspends the app or ends it, the stored settings go to disk at once
    // (this may run on the system's thread; the store allows it).
    Store& store = world.GetStore();
    window.SetAppEventHandler([&store](AppEvent e) {
        if (e == AppEvent::willEnterBackground || e == AppEvent::terminating) store.Flush();
    });
}

bool RunWindowPass(Window& window, GameLoop& loop, World& world, Micros now) {
    window.PumpEvents();
    for (AppEvent e : window.TakeAppEvents()) {
        if (e == AppEvent::lowMemory) loop.LowMemory();
        if (e == AppEvent::terminating) loop.Terminating();
    }
    world.SetScreenSize(window.DrawableSize());
    return loop.Tick(now, window.InFront(), window.TakeWentAway());
}

int RunInWindow(World& world, const Options& options, OutputFiles& files, SceneWatch* watch) {
    const auto start = Clock::now();
    // Without a display, SDL's offscreen driver still gives an OpenGL context.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool counted = options.frames >= 0;
    const bool fixedFrames = counted || !options.recordFile.empty();
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.vsync = !counted;
    config.gles = options.gles;
    if (const std::string folder = PreferenceFolder(); !folder.empty())
        config.programCache = folder + "programs.bin";
    std::string error;
    std::unique_ptr<Window> window = Window::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "hatchway: %s\n", error.c_str());
        return 1;
    }
    if (auto audio = OpenSdlAudio(Assets::Of(world).Sounds(), error))
        world.SetAudio(std::move(audio));
    else
        std::fprintf(stderr, "hatchway: %s; no sound\n", error.c_str());
    // An input script given on the command line plays in the window too.
    if (options.inputFile.empty()) {
        std::unique_ptr<InputSource> input =
            RecordedInput(window->MakeInputSource(), options, files, error);
        if (input && watch) input = watch->Wrap(std::move(input));
        if (!input) {
            std::fprintf(stderr, "hatchway: %s\n", error.c_str());
            return 1;
        }
        world.SetInputSource(std::move(input));
    }
    world.SetRenderer(watch ? watch->Wrap(window->MakeRenderer()) : window->MakeRenderer());
    WatchLifecycle(*window, world);
    // Played by a person: a still picture is not drawn again. A counted run draws every frame,
    // for its screenshot and its figures.
    window->SetSkipUnchangedFrames(!counted);
    // A counted run goes as fast as it can, unless a cap is asked for (or it is watched: the
    // saves come at a person's pace).
    const int cap = options.fpsCap >= 0 ? options.fpsCap
                    : counted && !watch ? 0
                                        : window->DisplayRate();
    FramePacer pacer(cap, window->Vsync());

    // A counted or recorded run steps in fixed 1/60 s frames, like a headless run, so that it
    // shows the same and its recording replays exactly.
    GameLoop loop(world, fixedFrames);
    std::vector<Micros> frameTimes;
    Micros firstFrame = -1, previous = Since(start);
    int64_t stepped = 0;
    int code = 0;
    while (!window->CloseRequested() && !world.QuitRequested() &&
           (!counted || stepped < options.frames)) {
        if (RunWindowPass(*window, loop, world, Since(start))) {
            ++stepped;
            AfterFrame(world, options);
            if (watch) watch->AfterFrame();
        }
        if (counted && stepped == options.frames && !options.screenshot.empty() &&
            !window->SaveScreenshot(options.screenshot)) {
            std::fprintf(stderr, "hatchway: cannot write %s\n", options.screenshot.c_str());
            code = 1;
        }
        window->Present();
        if (firstFrame < 0) window->Finish();  // the first frame shown, not only handed over
        const Micros t = Since(start);
        // The first frame is the start-up, reported on its own.
        if (firstFrame < 0)
            firstFrame = t;
        else
            frameTimes.push_back(t - previous);
        previous = t;
        if (loop.Paused())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        else if (const Micros wait = pacer.After(t); wait > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    const Micros wall = Since(start);
    const Micros cpu = ProcessorTime();
    world.SetRenderer(nullptr);
    files.Close();  // before the recorder goes with the input source; the caller reports it
    world.SetInputSource(nullptr);
    if (options.fps) PrintFrameStats(frameTimes, firstFrame, wall, cpu);
    return code;
}

}  // namespace hw

#endif
