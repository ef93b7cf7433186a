// The front end's scene switches, played as a player does: the start scene's bar fills and opens
// the main menu, a scripted finger presses PLAY and then level 1's button. For each switch it
// prints the time from the moment the new scene starts loading (right after the request, at the
// end of the frame that made it) to the end of the next frame shown, the load alone, and the time
// between the frame shown before and the next one; first headless, then in a window of 540x960
// pixels (the frame drawn and shown). In a window the load runs while the render thread draws the
// frame before, so the first figure holds two frames' drawing; a frame is dropped at 60 Hz when
// the last one, the gap between two frames shown, passes 16.7 ms. Run it twice for a warm shader
// cache;
// MESA_SHADER_CACHE_DISABLE=true gives the cold figure. Arguments: [--headless] (no window run)
// [--size WxH] [--gles].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/Window.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// PLAY on the main menu (it opens at 0.8 s), then level 1 on the level select, where they are on
// a screen `width` pixels across (the interface spans 540 units across a portrait screen).
std::string Script(float width) {
    const float k = width / 540;
    char text[160];
    std::snprintf(text, sizeof text, "1.20 down %.0f %.0f\n1.25 up\n1.70 down %.0f %.0f\n1.75 up\n",
                  270 * k, 620 * k, 110 * k, 265 * k);
    return text;
}

struct Road {
    std::vector<struct Switch> switches;
    double medianFrame = 0;  // the other frames, drawn and shown
    double worstFrame = 0;
};

struct Switch {
    int from = -1, to = -1;
    double load = 0;   // the scene's load alone
    double shown = 0;  // from the start of the load to the end of the next frame shown
    // From the end of the frame shown before (the one whose draw the load ran beside) to the end
    // of the next: more than 16.7 ms drops a frame at 60 Hz.
    double gap = 0;
};

// Plays the road from the start scene to the first frame of level 1; `window` may be null.
Road PlayRoad(hw::Window* window) {
    hw::World world;
    hw::InstallPhysics(world);
    hw::SceneErrors errors;
    hw::RegisterScenes(world, hw::Assets::Of(world), errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Format().c_str());
    // Each loader notes when it starts and how long it takes.
    Clock::time_point loadStart;
    double loadTime = 0;
    for (auto& [index, entry] : std::map<int, hw::SceneEntry>(world.Scenes())) {
        auto load = entry.load;
        world.RegisterScene(index, {entry.name, [load, &loadStart, &loadTime](hw::World& w) {
                                        loadStart = Clock::now();
                                        const bool ok = load(w);
                                        loadTime = Millis(loadStart, Clock::now());
                                        return ok;
                                    }});
    }
    // A child's age given before: no age screen and no app-open advert over the main menu.
    world.GetStore().SetInt("UserAge", 10);
    if (window) {
        world.SetScreenSize(window->DrawableSize());
        world.SetRenderer(window->MakeRenderer());
    }
    std::string error;
    world.SetInputSource(hw::ScriptedInput::Parse(Script(world.ScreenSize().x), error));
    world.LoadSceneNow(0);

    std::vector<Switch> switches;
    std::vector<double> frames;
    bool pending = false;
    Clock::time_point lastShown = Clock::now();
    for (int frame = 0; frame < 240 && world.ActiveSceneIndex() != 3; ++frame) {
        if (window) window->PumpEvents();
        const int before = world.ActiveSceneIndex();
        const Clock::time_point start = Clock::now();
        world.Frame(16667);
        if (window) {
            window->Present();
            window->Finish();
        }
        const Clock::time_point shown = Clock::now();
        if (pending) {
            switches.back().shown = Millis(loadStart, shown);
            switches.back().gap = Millis(lastShown, shown);
            pending = false;
        } else if (world.ActiveSceneIndex() == before && frame > 0) {
            frames.push_back(Millis(start, shown));
        }
        lastShown = shown;
        if (world.ActiveSceneIndex() != before) {
            switches.push_back({before, world.ActiveSceneIndex(), loadTime, 0, 0});
            pending = true;
        }
    }
    // The first frame of level 1.
    if (pending) {
        if (window) window->PumpEvents();
        world.Frame(16667);
        if (window) {
            window->Present();
            window->Finish();
        }
        switches.back().shown = Millis(loadStart, Clock::now());
        switches.back().gap = Millis(lastShown, Clock::now());
    }
    world.SetRenderer(nullptr);
    std::sort(frames.begin(), frames.end());
    if (frames.empty()) return {switches, 0, 0};
    return {switches, frames[frames.size() / 2], frames.back()};
}

void Print(const char* how, const Road& road) {
    std::printf("%-9s other frames: median %.2f ms, worst %.2f ms\n", how, road.medianFrame,
                road.worstFrame);
    for (const Switch& s : road.switches)
        std::printf(
            "%-9s scene %d -> %d: %6.2f ms to the next frame shown (load %5.2f ms, %5.2f ms "
            "after the frame before)%s\n",
            how, s.from, s.to, s.shown, s.load, s.gap, s.gap > 16.7 ? "  DROPS A FRAME" : "");
}

}  // namespace

int main(int argc, char** argv) {
    hw::WindowConfig config;
    config.width = 540;
    config.height = 960;
    config.vsync = false;
    bool headlessOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headlessOnly = true;
        else if (std::strcmp(argv[i], "--gles") == 0)
            config.gles = true;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &config.width, &config.height);
    }
    Print("headless", PlayRoad(nullptr));
    if (headlessOnly) return 0;
    std::string error;
    auto window = hw::Window::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    Print("window", PlayRoad(window.get()));
    return 0;
}
