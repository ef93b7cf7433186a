// Frame time of the window at 540x960 (under Mesa's software renderer when there is no display):
// level 1 as shipped and with 10,000 more eggs (whole frames: game, physics and drawing), and a
// synthetic scene of the same kind drawn without game logic; start-up to the first frame;
// resident memory. Prints the figures with the machine's core count; besides the wall time of a
// frame, the processor time of the main thread (game, physics, gathering the draw list) and of
// the window's render thread (the GL calls; the software renderer's vertex work and triangle
// binning run there too), which stay put when other programs load the machine.
// Arguments: [--size WxH] [--gles] [--startup [--scene N]] [frames per measurement (120)] [PNG
// of the last frame with 10,000 eggs]. --startup stops after the first frame of level 1, or of
// scene N (0: the start scene, where the game opens), for start-up and memory only. The start-up
// is also given in its parts: the window and its context, the scenes registered and the first one
// loaded, and its first frame drawn and shown (with the render thread's processor time, which is
// nearly all the driver building code for what the frame draws, when its shader cache is cold).
// bench/phone-budget runs it, and the game, as a phone would: two cores, 720x1280.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/Window.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/scene/SceneLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long ResidentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

hw::MeshRenderer& Mesh(hw::GameObject& o, hw::MeshShape shape, const char* material, hw::Vec3 size,
                       hw::Vec3 center = hw::Vec3(0)) {
    auto& m = o.Add<hw::MeshRenderer>();
    m.mesh = shape;
    m.material = hw::Material{material};
    m.size = size;
    m.center = center;
    return m;
}

// An egg as the game shows it: a shell on an outlined holder.
void AddEgg(hw::World& world, hw::Vec3 at) {
    hw::GameObject& egg = world.CreateObject("Egg");
    egg.SetPosition(at);
    hw::GameObject& shell = world.CreateObject("Shell", &egg);
    Mesh(shell, hw::MeshShape::sphere, "white", hw::Vec3(0.6f, 0.8f, 0.6f), hw::Vec3(0, 0.55f, 0));
    hw::GameObject& holder = world.CreateObject("Holder", &egg);
    Mesh(holder, hw::MeshShape::cylinder, "orange", hw::Vec3(0.7f, 0.25f, 0.7f),
         hw::Vec3(0, 0.12f, 0));
    holder.Add<hw::Outline>().color = hw::Vec4(0.2f, 0.1f, 0.05f, 1);
}

// A track with doorways, obstacles and a few dozen eggs; `eggs` more spread along the track.
void BuildLevel(hw::World& world, int eggs) {
    hw::GameObject& ground = world.CreateObject("Ground");
    Mesh(ground, hw::MeshShape::plane, "green", hw::Vec3(80, 1, 600), hw::Vec3(0, 0, 250));
    hw::GameObject& track = world.CreateObject("Track");
    Mesh(track, hw::MeshShape::box, "track", hw::Vec3(10, 0.2f, 500), hw::Vec3(0, 0.1f, 240));
    for (int i = 0; i < 6; ++i) {
        hw::GameObject& door = world.CreateObject("Doorway");
        door.SetPosition(hw::Vec3(i % 2 ? 2.5f : -2.5f, 0.2f, 25.0f + 30 * i));
        Mesh(door, hw::MeshShape::box, i % 2 ? "red" : "green", hw::Vec3(4.5f, 3, 0.2f),
             hw::Vec3(0, 1.5f, 0));
        hw::GameObject& obstacle = world.CreateObject("Obstacle");
        obstacle.SetPosition(hw::Vec3(i % 2 ? -3 : 3, 0.2f, 40.0f + 30 * i));
        Mesh(obstacle, hw::MeshShape::cylinder, "red", hw::Vec3(1.2f, 1.5f, 1.2f),
             hw::Vec3(0, 0.75f, 0));
    }
    for (int i = 0; i < 40; ++i)
        AddEgg(world, hw::Vec3((i % 5 - 2) * 1.5f, 0.2f, 5.0f + 4 * (i / 5)));
    // Extra eggs: rows of 20 across the track, one unit apart along it.
    for (int i = 0; i < eggs; ++i)
        AddEgg(world, hw::Vec3((i % 20 - 9.5f) * 0.45f, 0.2f, 2.0f + static_cast<float>(i / 20)));
}

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Figures {
    double meanMs, p95Ms, mainMs, renderMs, allMs;  // all: every thread's processor time
};

Figures MeasureFrames(hw::World& world, hw::Window& window, int frames) {
    std::vector<double> times;
    double main = 0, render = 0, all = 0;
    for (int i = 0; i < frames + 5; ++i) {
        const auto t = Clock::now();
        const double c = CpuMs(CLOCK_THREAD_CPUTIME_ID), p = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double r = window.RenderThreadCpuMs();
        window.PumpEvents();
        world.Frame(16667);
        window.Present();
        if (i < 5) continue;  // the first frames warm caches up
        times.push_back(MillisSince(t));
        main += CpuMs(CLOCK_THREAD_CPUTIME_ID) - c;
        render += window.RenderThreadCpuMs() - r;
        all += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p;
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    const auto n = static_cast<double>(times.size());
    return {sum / n, times[static_cast<size_t>(0.95 * (n - 1))], main / n, render / n, all / n};
}

void Print(const char* what, const hw::World& world, const Figures& f) {
    std::printf(
        "%s (%zu objects): mean %.2f ms (%.1f fps), p95 %.2f ms; processor time: main thread "
        "%.2f ms, render thread %.2f ms, all threads %.2f ms; resident memory %.1f MB\n",
        what, world.ObjectCount(), f.meanMs, 1000 / f.meanMs, f.p95Ms, f.mainMs, f.renderMs,
        f.allMs, ResidentKb("VmRSS:") / 1024.0);
}

void SetMaterials(hw::World& world) {
    auto& m = hw::MaterialLibrary::Of(world);
    m.Set("green", {hw::Vec4(0.45f, 0.8f, 0.35f, 1)});
    m.Set("track", {hw::Vec4(0.98f, 0.75f, 0.47f, 1)});
    m.Set("red", {hw::Vec4(0.92f, 0.25f, 0.25f, 1)});
    m.Set("white", {hw::Vec4(1, 0.97f, 0.9f, 1)});
    m.Set("orange", {hw::Vec4(1, 0.6f, 0.15f, 1)});
}

// The synthetic level with `eggs` more eggs, drawn without game logic.
void MeasureSynthetic(hw::Window& window, int eggs, int frames, const char* what) {
    hw::World world;
    SetMaterials(world);
    world.SetScreenSize(window.DrawableSize());
    world.SetRenderer(window.MakeRenderer());
    BuildLevel(world, eggs);
    Print(what, world, MeasureFrames(world, window, frames));
    world.SetRenderer(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    hw::WindowConfig config;
    config.vsync = false;
    bool startupOnly = false;
    int firstScene = 3;
    std::vector<const char*> rest;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &config.width, &config.height) == 2) {
            ++i;
        } else if (std::strcmp(argv[i], "--gles") == 0) {
            config.gles = true;
        } else if (std::strcmp(argv[i], "--startup") == 0) {
            startupOnly = true;
        } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            firstScene = std::atoi(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    const int frames = !rest.empty() ? std::atoi(rest[0]) : 120;
    std::string error;
    auto window = hw::Window::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "render_frame: %s\n", error.c_str());
        return 1;
    }
    const double openedMs = MillisSince(start);
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    {
        hw::World world;
        world.SetScreenSize(window->DrawableSize());
        world.SetRenderer(window->MakeRenderer());
        hw::InstallPhysics(world);
        hw::SceneErrors errors;
        hw::RegisterScenes(world, hw::Assets::Of(world), errors);
        if (!startupOnly) firstScene = 3;
        if (!world.LoadSceneNow(firstScene)) {
            std::fprintf(stderr, "render_frame: scene %d does not load\n", firstScene);
            return 1;
        }
        const double loadedMs = MillisSince(start);
        const double renderCpuMs = window->RenderThreadCpuMs();
        world.Frame(16667);
        window->Present();
        window->Finish();  // drawn and shown, not only handed to the render thread
        const double shownMs = MillisSince(start);
        std::printf("start-up to the first frame of %s: %.1f ms (resident memory %.1f MB)\n",
                    firstScene == 3 ? "level 1" : ("scene " + std::to_string(firstScene)).c_str(),
                    shownMs, ResidentKb("VmRSS:") / 1024.0);
        std::printf(
            "  of which: window and context %.1f ms, scenes registered and loaded %.1f ms, "
            "first frame drawn and shown %.1f ms (render thread's processor time %.1f ms)\n",
            openedMs, loadedMs - openedMs, shownMs - loadedMs,
            window->RenderThreadCpuMs() - renderCpuMs);
        std::printf("%s, %.0fx%.0f pixels\n", window->GlVersion().c_str(), window->DrawableSize().x,
                    window->DrawableSize().y);
        if (startupOnly) {
            world.SetRenderer(nullptr);
            return 0;
        }
        Print("level 1", world, MeasureFrames(world, *window, frames));
        // 10,000 more eggs on the track: rows of 20, half a unit apart.
        hw::GameObject* parent = world.FindByName("Eggs");
        for (int i = 0; i < 10000; ++i)
            hw::InstantiatePrefab(world, "Egg", parent,
                                  hw::Vec3((i % 20 - 9.5f) * 0.42f, 0, 4.0f + 0.5f * (i / 20)));
        world.Frame(16667);
        Print("level 1 with 10,000 eggs", world, MeasureFrames(world, *window, frames));
        if (rest.size() > 1) window->SaveScreenshot(rest[1]);
        world.SetRenderer(nullptr);
    }
    MeasureSynthetic(*window, 0, frames, "synthetic small scene");
    MeasureSynthetic(*window, 10000, frames, "synthetic 10,000 eggs, drawing only");
    std::printf("resident memory: %.1f MB now, %.1f MB peak\n", ResidentKb("VmRSS:") / 1024.0,
                ResidentKb("VmHWM:") / 1024.0);
    return 0;
}
