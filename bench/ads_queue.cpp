// The main-thread queue and the adverts in the window.
//  1. The cost of the posted-work phase per frame: an empty queue, an empty queue with the
//     simulated ad networks pumping (nothing due), and 100 calls posted from another thread.
//  2. Level 1 in the window (540x960, Mesa's software renderer when there is no display) with
//     the ads facade on AdMob: every frame's wall time while an interstitial is asked for, shown
//     and closed, and a rewarded video the same way; prints the worst frame around each show
//     and close.
// Arguments: [PNG of the frame with the interstitial up] [PNG of the rewarded video's countdown].
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GameConstants.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "engine/backends/Window.h"
#include "engine/backends/ads/AdSimulation.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneLoader.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the clock at the moment of the call, so it has to be called straight after the loop it
// measures. For example, 10 ms for n = 2,000,000 gives 5 ns.
double NanosPer(Clock::time_point start, long n) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           static_cast<double>(n);
}

// The three figures come from one world and build on each other: the simulated ad networks stay
// installed for the last one, so its drains include them too.
void MeasureQueue() {
    hw::World world;
    hw::MainThreadQueue& queue = world.MainQueue();
    const long n = 2'000'000;
    auto start = Clock::now();
    for (long i = 0; i < n; ++i) queue.Drain();
    std::printf("drain, empty queue:                       %8.1f ns per frame\n",
                NanosPer(start, n));

    // Installed only after the first loop, because that figure has to be of the queue alone.
    hw::AdSimulation::Install(world, {});
    start = Clock::now();
    for (long i = 0; i < n; ++i) queue.Drain();
    std::printf("drain, empty queue, ad networks idle:     %8.1f ns per frame\n",
                NanosPer(start, n));

    const long frames = 20'000;
    long ran = 0;
    double drainNs = 0;
    for (long f = 0; f < frames; ++f) {
        // A fresh thread posts each batch and is joined before the clock is read. Starting the
        // thread and posting are therefore left out of the figure, and all 100 calls are in the
        // queue when it is drained. If each call runs once, the count printed at the end is 20,000
        // x 100 = 2,000,000.
        std::thread poster([&] {
            for (int i = 0; i < 100; ++i) queue.Post([&ran] { ++ran; });
        });
        poster.join();
        const auto t = Clock::now();
        queue.Drain();
        drainNs += std::chrono::duration<double, std::nano>(Clock::now() - t).count();
    }
    std::printf("drain, 100 calls posted by another thread: %8.2f us per frame (%ld calls ran)\n",
                drainNs / frames / 1000.0, ran);
}

// The name is kept as a pointer, not copied, so it must outlive the span; the callers pass string
// literals. A span without frames reports 0 for both figures.
struct Span {
    explicit Span(const char* spanName) : name(spanName) {}
    const char* name;
    std::vector<double> ms;
    void Add(double frameMs) { ms.push_back(frameMs); }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double Median() const {
        // Sorts a copy, so that ms stays in frame order. With an even count the upper of the two
        // middle values is taken: of 4 frames, the third smallest.
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

int MeasureWindow(int argc, char** argv) {
    std::string error;
    hw::WindowConfig config;
    // With vsync on, a frame's time would include the wait for the display and hide what the work
    // costs.
    config.vsync = false;
    auto window = hw::Window::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "ads_queue: %s\n", error.c_str());
        return 1;
    }
    hw::World world;
    world.GetLog().SetEcho(false);
    world.SetScreenSize(window->DrawableSize());
    world.SetRenderer(window->MakeRenderer());
    hw::InstallPhysics(world);
    world.GetStore().SetInt("UserAge", 20);
    hw::AdSimulation& sim = hw::AdSimulation::Install(world, {});
    hw::SceneErrors errors;
    hw::RegisterScenes(world, hw::Assets::Of(world), errors);
    // The shared facade on AdMob, created before the level like the front end's.
    if (!hw::LoadSceneText(world,
                           R"({"objects": [{"prefab": "Ads", "name": "SharedAds", "components":
                              {"MultipleAdsManager": {"admobAdActivate": true}}}]})",
                           "ads.json", hw::Assets::Of(world), errors) ||
        MultipleAdsManager::Instance(world)->Object().Name() != "SharedAds") {
        std::fprintf(stderr, "ads_queue: the ads facade does not load\n");
        return 1;
    }
    if (!world.LoadSceneNow(BuildIndex::kFirstLevel)) {
        std::fprintf(stderr, "ads_queue: level 1 does not load\n");
        return 1;
    }
    MultipleAdsManager& ads = *MultipleAdsManager::Instance(world).Get();
    // Every frame advances the world by the same 16,667 us however long it took; the returned
    // milliseconds are wall time, presenting included.
    auto frame = [&] {
        const auto t = Clock::now();
        world.Frame(16667);
        window->Present();
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // The length is counted on the world's clock, not the wall clock. The condition is tested
    // before each frame, so a span can stay empty, and an empty function is never called, which
    // would throw.
    auto runFor = [&](Span& span, double seconds, const std::function<bool()>& until = {}) {
        const hw::Micros end = world.Time().RealNow() + hw::ToMicros(seconds);
        while (world.Time().RealNow() < end && !(until && until())) {
            span.Add(frame());
        }
    };
    Span warm{"start-up, app-open ad and loads"};
    ads.AdsInitialization();
    runFor(warm, 4);
    std::vector<Span> spans;
    for (const char* kind : {"interstitial", "rewarded"}) {
        const bool rewarded = kind[0] == 'r';
        Span before{rewarded ? "rewarded: the second before the show" : "interstitial: before"};
        runFor(before, 1);
        Span show{rewarded ? "rewarded: show and its first second" : "interstitial: show"};
        // This frame is timed by hand, because the clock must start before the advert is asked
        // for: the cost of the call then counts towards the first frame of the span.
        const auto t = Clock::now();
        if (rewarded)
            ads.RewardedAds([] {}, [] {});
        else
            ads.InterstitialAds([] {});
        world.Frame(16667);
        window->Present();
        show.Add(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        runFor(show, 1);
        // The first argument names the interstitial's picture, the second the rewarded video's. It
        // is saved between two spans, so its cost is in neither.
        const int shot = rewarded ? 2 : 1;
        if (argc > shot) window->SaveScreenshot(argv[shot]);
        Span up{rewarded ? "rewarded: on screen" : "interstitial: on screen"};
        // Ends once no advert is showing; the 10 seconds are a limit, so that one that stays up
        // cannot hold the benchmark forever.
        runFor(up, 10, [&] { return sim.Showing().empty(); });
        Span close{rewarded ? "rewarded: close and the second after" : "interstitial: close"};
        runFor(close, 1);
        spans.insert(spans.end(), {before, show, up, close});
    }
    std::printf("window %gx%g, frames (game, drawing and showing): worst, median, count\n",
                world.ScreenSize().x, world.ScreenSize().y);
    spans.insert(spans.begin(), warm);
    for (const Span& s : spans)
        std::printf("  %-40s %7.2f ms %7.2f ms %5zu\n", s.name, s.Worst(), s.Median(), s.ms.size());
    std::printf("adverts shown:");
    for (const auto& s : sim.Record().shows) std::printf(" %s", s.c_str());
    std::printf("\n");
    // The renderer came from the window, so the world lets go of it while the window is still
    // open.
    world.SetRenderer(nullptr);
    return 0;
}

}  // namespace

// The queue goes first, so its figures are printed even when no window can be opened; the exit
// code is 1 if the window, the facade or the level fails.
int main(int argc, char** argv) {
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    MeasureQueue();
    return MeasureWindow(argc, argv);
}
