// The renderer's linked programs kept between runs in a file: a second run loads every program
// the first one linked and draws the same picture with them; a damaged or stale file is ignored
// (the programs are compiled again and draw the same picture) and is whole again afterwards.
#if HATCHWAY_HAS_WINDOW

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/backends/GlRenderer.h"
#include "engine/backends/Window.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "tests/TestFolder.h"

namespace hw {
namespace {

struct Played {
    Window::LinkedPrograms linked;
    std::vector<unsigned char> pixels;
};

// A ball on a plane under a rounded label: a picture that needs a mesh, a round shape, a sprite
// and a text program.
void BuildScene(World& world) {
    MaterialLibrary::Of(world).Set("blue", {Vec4(0.25f, 0.55f, 0.95f, 1)});
    GameObject& eye = world.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition(Vec3(0, 4, -6));
    eye.SetRotation(LookRotation(Vec3(0, -4, 6)));
    eye.Add<Camera>().background = Vec4(0.5f, 0.75f, 1, 1);
    for (const MeshShape shape : {MeshShape::plane, MeshShape::sphere}) {
        auto& m = world.CreateObject("Mesh").Add<MeshRenderer>();
        m.mesh = shape;
        m.material = Material{"blue"};
        m.size = shape == MeshShape::plane ? Vec3(10, 1, 10) : Vec3(2);
    }
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.Add<Canvas>();
    GameObject& label = world.CreateObject("Label", &canvas);
    auto& rect = label.Add<UiRect>();
    rect.size = Vec2(300, 100);
    label.Add<Image>().sprite = "rounded";
    label.Add<Text>().text = "42";
}

// Opens a window whose programs are kept in `file`, draws until every program has been used,
// and reads the picture.
Played Play(const std::string& file, bool es) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowConfig config;
    config.vsync = false;
    config.gles = es;
    config.programCache = file;
    std::string error;
    auto window = Window::Open(config, error);
    if (!window) return {};
    World world;
    world.SetScreenSize(window->DrawableSize());
    BuildScene(world);
    do {
        window->Draw(world);
        window->Present();
    } while (!window->WarmedUp());
    window->Draw(world);
    window->Finish();
    return {window->Linked(), window->ReadPixels()};
}

class WindowProgramCache : public ::testing::TestWithParam<bool> {};

TEST_P(WindowProgramCache, ASecondRunLoadsTheProgramsAndADamagedOrStaleFileIsRebuilt) {
    const bool es = GetParam();
    const std::string file = test::TestFile("programs.bin");
    const int programs = static_cast<int>(GlRenderer::ProgramSources(es).size());
    const Played first = Play(file, es);
    if (first.pixels.empty()) GTEST_SKIP() << "no GL context";
    EXPECT_EQ(first.linked.loaded, 0);
    EXPECT_EQ(first.linked.compiled, programs);
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "the driver keeps no program binaries";
    const Played second = Play(file, es);
    EXPECT_EQ(second.linked.loaded, programs);
    EXPECT_EQ(second.linked.compiled, 0);
    EXPECT_EQ(second.pixels, first.pixels);

    std::string whole;
    ASSERT_EQ(ReadTextFile(file, 64u << 20, whole), "");
    const size_t driver = std::string_view("hatchway programs 1\n").size();
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool someLoaded;  // what is left of the file still serves
    };
    const Case cases[] = {
        {"cut short", [](std::string& f) { f.resize(f.size() / 2); }, true},
        {"a byte of a binary changed", [](std::string& f) { f[f.size() - 10] ^= 0x5a; }, true},
        {"made by another driver", [&](std::string& f) { f[driver] ^= 1; }, false},
        {"not a cache at all", [](std::string& f) { f = "hello"; }, false},
        {"empty", [](std::string& f) { f.clear(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = whole;
        c.damage(damaged);
        ASSERT_EQ(WriteWholeFile(file, damaged), "");
        const Played run = Play(file, es);
        EXPECT_EQ(run.linked.loaded + run.linked.compiled, programs);
        EXPECT_GE(run.linked.compiled, 1);
        EXPECT_EQ(run.linked.loaded > 0, c.someLoaded);
        EXPECT_EQ(run.pixels, first.pixels);
        // Rebuilt: the next run loads them all.
        EXPECT_EQ(Play(file, es).linked.loaded, programs);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowProgramCache, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Es" : "Desktop"; });

}  // namespace
}  // namespace hw

#endif
