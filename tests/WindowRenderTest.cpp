// Renders a tiny scene through the real window (SDL's offscreen driver with Mesa's software
// renderer when there is no display) and checks the picture: not blank, and the objects' colours
// where the objects stand. Every picture is drawn on a desktop OpenGL and an OpenGL ES context,
// and the two contexts draw the same scene alike.
#if HATCHWAY_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "GameConstants.h"
#include "engine/backends/SceneCamera.h"
#include "engine/backends/Window.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/render/DrawList.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "tests/PictureCompare.h"
#include "tests/TestFolder.h"

namespace hw {
namespace {

struct Rgb {
    int r, g, b;
};

// A window on the desktop or the ES context.
std::unique_ptr<Window> OpenWindow(bool es, std::string& error) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowConfig config;
    config.vsync = false;
    config.gles = es;
    return Window::Open(config, error);
}

// The materials the test scenes use.
void SetTestMaterials(World& world) {
    auto& materials = MaterialLibrary::Of(world);
    materials.Set("green", {Vec4(0.25f, 0.8f, 0.3f, 1)});
    materials.Set("red", {Vec4(0.9f, 0.2f, 0.2f, 1)});
    materials.Set("blue", {Vec4(0.25f, 0.55f, 0.95f, 1)});
    materials.Set("yellow", {Vec4(1, 0.82f, 0.2f, 1)});
}

GameObject& AddMesh(World& world, const char* name, MeshShape shape, const char* material, Vec3 at,
                    Vec3 size) {
    GameObject& o = world.CreateObject(name);
    o.SetPosition(at);
    auto& m = o.Add<MeshRenderer>();
    m.mesh = shape;
    m.material = Material{material};
    m.size = size;
    return o;
}

// Ground, a box, a ball and a pill under a camera with a sky-blue background.
void BuildColourScene(World& world) {
    GameObject& eye = world.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition(Vec3(0, 8, -8));
    eye.SetRotation(LookRotation(Vec3(0, -8, 14)));
    eye.Add<Camera>().background = Vec4(0.5f, 0.75f, 1, 1);
    AddMesh(world, "Ground", MeshShape::plane, "green", Vec3(0, 0, 6), Vec3(14, 1, 30));
    AddMesh(world, "Box", MeshShape::box, "red", Vec3(-2.5f, 0.75f, 4), Vec3(1.5f, 1.5f, 1.5f));
    AddMesh(world, "Ball", MeshShape::sphere, "blue", Vec3(2.5f, 1, 4), Vec3(2, 2, 2));
    AddMesh(world, "Pill", MeshShape::capsule, "yellow", Vec3(0, 1, 8), Vec3(1, 2, 1));
}

// The parameter: whether the context is OpenGL ES.
class WindowRender : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        std::string error;
        window_ = OpenWindow(GetParam(), error);
        if (!window_) GTEST_SKIP() << "no GL context: " << error;
        ASSERT_EQ(window_->IsEs(), GetParam()) << window_->GlVersion();
        world_.SetScreenSize(window_->DrawableSize());
        SetTestMaterials(world_);
    }

    GameObject& Mesh(const char* name, MeshShape shape, const char* material, Vec3 at, Vec3 size) {
        return AddMesh(world_, name, shape, material, at, size);
    }

    // The pixel where a world point shows.
    Rgb At(Vec3 world) {
        const CameraView cam = MainCameraView(world_);
        const Vec4 clip = cam.projection * cam.view * Vec4(world, 1);
        const Vec2 ndc = Vec2(clip) / clip.w;
        const Vec2 size = world_.ScreenSize();
        return PixelAt(Vec2((ndc.x + 1) * 0.5f * size.x, (1 - ndc.y) * 0.5f * size.y));
    }
    Rgb PixelAt(Vec2 p) {
        const Vec2 size = world_.ScreenSize();
        const auto x = static_cast<size_t>(p.x), y = static_cast<size_t>(p.y);
        const size_t i = (y * static_cast<size_t>(size.x) + x) * 3;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    void Draw(const char* file) {
        window_->Draw(world_);
        pixels_ = window_->ReadPixels();
        window_->SaveScreenshot(test::TestFile((GetParam() ? "es_" : "gl_") + std::string(file)));
    }

    World world_;
    std::unique_ptr<Window> window_;
    std::vector<unsigned char> pixels_;
};

TEST_P(WindowRender, SceneShowsEachObjectInItsColour) {
    BuildColourScene(world_);
    Draw("render_scene.png");

    std::set<int> colours;
    for (size_t i = 0; i + 2 < pixels_.size(); i += 3 * 97)
        colours.insert(pixels_[i] << 16 | pixels_[i + 1] << 8 | pixels_[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the picture is nearly uniform";

    const Rgb ground = At(Vec3(4, 0, 12)), box = At(Vec3(-2.5f, 0.75f, 4)),
              ball = At(Vec3(2.5f, 1, 4)), pill = At(Vec3(0, 1, 8));
    EXPECT_TRUE(ground.g > ground.r + 40 && ground.g > ground.b + 40)
        << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_TRUE(box.r > box.g + 60 && box.r > box.b + 60) << box.r << " " << box.g << " " << box.b;
    EXPECT_TRUE(ball.b > ball.r + 60 && ball.b > ball.g + 20)
        << ball.r << " " << ball.g << " " << ball.b;
    EXPECT_TRUE(pill.r > pill.b + 80 && pill.g > pill.b + 80)
        << pill.r << " " << pill.g << " " << pill.b;
    // The sky above the horizon shows the camera's background colour.
    const Rgb sky = PixelAt(Vec2(world_.ScreenSize().x / 2, 5));
    EXPECT_TRUE(sky.b > 240 && sky.r > 110 && sky.r < 150) << sky.r << " " << sky.g << " " << sky.b;
}

// Whether a pixel shows a material: the same mix of red, green and blue (whatever the light).
bool Shows(Rgb pixel, Vec4 material) {
    const float sum = static_cast<float>(pixel.r + pixel.g + pixel.b);
    const float want = material.r + material.g + material.b;
    if (sum < 60 || want <= 0) return false;
    const Vec3 a = Vec3(pixel.r, pixel.g, pixel.b) / sum, b = Vec3(material) / want;
    return glm::distance(a, b) < 0.06f;
}

// Frames are gathered while the render thread draws the ones before: each picture shows the world
// as it was when its frame was gathered, however the world changes while it is drawn, and two
// frames in a row without showing one (the paused game) keep apart.
TEST_P(WindowRender, EachFrameShowsTheWorldAsItWasWhenGathered) {
    GameObject& eye = world_.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition(Vec3(0, 8, -8));
    eye.SetRotation(LookRotation(Vec3(0, -8, 14)));
    eye.Add<Camera>();
    Mesh("Ground", MeshShape::plane, "green", Vec3(0, 0, 6), Vec3(14, 1, 30));
    GameObject& ball = Mesh("Ball", MeshShape::sphere, "blue", Vec3(-3, 1, 4), Vec3(2, 2, 2));
    const Vec3 left(-3, 1, 4), right(3, 1, 4);
    const Vec4 blue = MaterialLibrary::Of(world_).Find("blue")->color;
    window_->Draw(world_);
    ball.SetPosition(right);  // while the first frame may still be drawn
    window_->Draw(world_);
    ball.SetPosition(Vec3(0, 1, 40));
    pixels_ = window_->ReadPixels();
    EXPECT_FALSE(Shows(At(left), blue));
    EXPECT_TRUE(Shows(At(right), blue));
    window_->Present();
    window_->Draw(world_);
    ball.SetPosition(left);
    window_->Present();
    window_->Finish();
    pixels_ = window_->ReadPixels();
    EXPECT_FALSE(Shows(At(left), blue));
    EXPECT_FALSE(Shows(At(right), blue));
}

// After the first frame, each frame warms the driver up with one piece drawn before its own
// picture: the pictures stay exactly those of the world, and the warm-up ends.
TEST_P(WindowRender, WarmingUpLeavesNoTraceInThePictures) {
    BuildColourScene(world_);
    // Every round shape, so that each shape's own program is held to the picture of the one that
    // draws them all until the warm-up is done.
    Mesh("Can", MeshShape::cylinder, "red", Vec3(-3, 1, 10), Vec3(0.8f, 2, 0.8f));
    Mesh("Cone", MeshShape::cone, "blue", Vec3(3, 1, 10), Vec3(0.8f, 2, 0.8f));
    Draw("warm_first.png");
    const std::vector<unsigned char> first = pixels_;
    int frames = 1;
    for (; frames < 60 && !window_->WarmedUp(); ++frames) {
        window_->Draw(world_);
        window_->Present();
        ASSERT_EQ(window_->ReadPixels(), first) << "frame " << frames + 1;
    }
    EXPECT_TRUE(window_->WarmedUp());
    EXPECT_GT(frames, 10);
}

// Round shapes are drawn by casting rays in a rectangle around them: the corners of the rectangle
// show what lies behind, each shape hides and is hidden at its own depth, and a shape whose
// bounds hold the camera still shows.
TEST_P(WindowRender, RoundShapesAreExactAndMeetOthersAtTheirTrueDepth) {
    GameObject& eye = world_.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition(Vec3(0, 0, -10));
    eye.SetRotation(LookRotation(Vec3(0, 0, 1)));
    eye.Add<Camera>().background = Vec4(0.5f, 0.75f, 1, 1);
    Mesh("Ball", MeshShape::sphere, "blue", Vec3(0, 0, 0), Vec3(2, 2, 2));
    Mesh("Can", MeshShape::cylinder, "red", Vec3(2.1f, 0, 0), Vec3(0.8f, 2, 0.8f));
    Mesh("Cone", MeshShape::cone, "green", Vec3(-2.1f, 0, 0), Vec3(0.8f, 2, 0.8f));
    Mesh("Before", MeshShape::box, "yellow", Vec3(0.8f, 0, -0.7f), Vec3(0.3f, 0.3f, 0.2f));
    Mesh("Inside", MeshShape::box, "yellow", Vec3(0, 0, -0.9f), Vec3(0.2f, 0.2f, 0.1f));
    Draw("render_round.png");

    const Rgb background = At(Vec3(0, 2.5f, 0));
    const struct {
        const char* where;
        Vec3 at;
        const char* material;  // nullptr: the background
    } cases[] = {
        {"ball", Vec3(-0.5f, 0.5f, -0.7f), "blue"},
        {"corner of the ball's bounds", Vec3(0.95f, 0.95f, -0.95f), nullptr},
        {"can", Vec3(2.1f, 0.5f, -0.4f), "red"},
        {"corner of the can's bounds", Vec3(2.5f, 1, -0.4f), nullptr},
        {"cone near its base", Vec3(-2.1f, -0.6f, -0.3f), "green"},
        {"beside the cone's tip", Vec3(-2.45f, 0.8f, -0.4f), nullptr},
        {"box before the ball's surface", Vec3(0.8f, 0, -0.8f), "yellow"},
        {"box sunk in the ball", Vec3(0, 0, -1), "blue"},
    };
    for (const auto& c : cases) {
        const Rgb p = At(c.at);
        if (c.material)
            EXPECT_TRUE(Shows(p, MaterialLibrary::Of(world_).Find(c.material)->color))
                << c.where << ": " << p.r << " " << p.g << " " << p.b;
        else
            EXPECT_TRUE(p.r == background.r && p.g == background.g && p.b == background.b)
                << c.where << ": " << p.r << " " << p.g << " " << p.b;
    }

    // From inside the ball's bounds (but outside the ball), looking at its centre.
    eye.SetPosition(Vec3(0.85f, 0.85f, -0.85f));
    eye.SetRotation(LookRotation(Vec3(-1, -1, 1)));
    Draw("render_round_near.png");
    const Rgb near = PixelAt(world_.ScreenSize() * 0.5f);
    EXPECT_TRUE(Shows(near, MaterialLibrary::Of(world_).Find("blue")->color))
        << near.r << " " << near.g << " " << near.b;
}

// A round shape is ray-cast only in the rectangle around its outline: tilted, and seen off its
// axis, every shape still shows out to its farthest parts.
TEST_P(WindowRender, TiltedRoundShapesShowOutToTheirFarthestParts) {
    GameObject& eye = world_.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.SetPosition(Vec3(1, 2, -12));
    eye.SetRotation(LookRotation(Vec3(-1, -2, 12)));
    eye.Add<Camera>().background = Vec4(0.5f, 0.75f, 1, 1);
    const Quat tilt = glm::angleAxis(glm::radians(35.0f), Vec3(0, 0, 1)) *
                      glm::angleAxis(glm::radians(25.0f), Vec3(1, 0, 0));
    const struct {
        MeshShape shape;
        Vec3 at;
        std::vector<Vec3> farthest;  // in the unit shape, just inside its surface
    } cases[] = {
        {MeshShape::sphere,
         Vec3(-2, 2, 0),
         {{0.47f, 0, 0}, {-0.47f, 0, 0}, {0, 0.47f, 0}, {0, -0.47f, 0}}},
        {MeshShape::capsule,
         Vec3(2, 2, 0),
         {{0, 0.97f, 0}, {0, -0.97f, 0}, {0.47f, 0, 0}, {-0.47f, 0, 0}}},
        {MeshShape::cylinder,
         Vec3(-2, -2, 0),
         {{0.46f, 0.48f, 0}, {-0.46f, 0.48f, 0}, {0.46f, -0.48f, 0}, {-0.46f, -0.48f, 0}}},
        {MeshShape::cone, Vec3(2, -2, 0), {{0, 0.42f, 0}, {0.46f, -0.48f, 0}, {-0.46f, -0.48f, 0}}},
    };
    std::vector<const GameObject*> shapes;
    for (const auto& c : cases) {
        GameObject& o = Mesh("Shape", c.shape, "red", c.at, Vec3(1.2f, 2.4f, 1.2f));
        o.SetRotation(tilt);
        shapes.push_back(&o);
    }
    Draw("render_round_tilted.png");
    const Rgb sky = At(Vec3(0, 0, 0));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const MeshRenderer& mesh = *shapes[i]->Get<MeshRenderer>();
        const Vec3 size =
            mesh.mesh == MeshShape::capsule ? mesh.size * Vec3(1, 0.5f, 1) : mesh.size;
        for (const Vec3& local : cases[i].farthest) {
            const Rgb p = At(shapes[i]->TransformPoint(local * size));
            EXPECT_FALSE(p.r == sky.r && p.g == sky.g && p.b == sky.b)
                << "shape " << i << " at " << local.x << " " << local.y;
        }
    }
}

TEST_P(WindowRender, LevelOneShowsItsTrackAndEggsWhereTheyStand) {
    SceneErrors errors;
    RegisterScenes(world_, Assets::Of(world_), errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Format();
    InstallPhysics(world_);
    ASSERT_TRUE(world_.LoadSceneNow(BuildIndex::kFirstLevel));
    // The scene alone: the level's interface covers the far end of the track.
    for (GameObject* root : world_.Roots())
        if (root->Get<Canvas>()) root->SetActive(false);
    for (int i = 0; i < 3; ++i) world_.Frame(16667);
    Draw("render_level1.png");

    // Sample the centre of every egg mesh the renderer was given, and a grid over the top of each
    // ground piece near the camera; count how many samples show their own material.
    DrawList list;
    BuildDrawList(world_, list);
    const CameraView cam = MainCameraView(world_);
    const Vec2 size = world_.ScreenSize();
    std::vector<UiItem> ui;
    BuildUiDrawList(world_, ui);
    // Where on the screen a world point shows, unless it is off screen or under the interface.
    auto project = [&](Vec3 w, Vec2& p) {
        const Vec4 clip = cam.projection * cam.view * Vec4(w, 1);
        if (clip.w <= 0) return false;
        p = Vec2((clip.x / clip.w + 1) * 0.5f * size.x, (1 - clip.y / clip.w) * 0.5f * size.y);
        for (const UiItem& item : ui)
            if (item.rect.Contains(p)) return false;
        return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
    };
    int eggs = 0, eggsSeen = 0, track = 0, trackSeen = 0;
    for (int shape = 0; shape < kMeshShapeCount; ++shape)
        for (const MeshInstance& m : list.meshes[shape]) {
            Vec2 p;
            if (m.object->CompareTag("Egg")) {
                if (!project(Vec3(m.model[3]), p)) continue;
                ++eggs;
                eggsSeen += Shows(PixelAt(p), m.color);
            } else if (m.object->Layer() == world_.LayerIndex("Ground")) {
                const float top = shape == static_cast<int>(MeshShape::plane) ? 0.0f : 0.5f;
                for (float u = -0.45f; u <= 0.45f; u += 0.1f)
                    for (float v = -0.45f; v <= 0.45f; v += 0.1f) {
                        const Vec3 w(m.model * Vec4(u, top, v, 1));
                        if (glm::distance(w, cam.position) > 40 || !project(w, p)) continue;
                        ++track;
                        trackSeen += Shows(PixelAt(p), m.color);
                    }
            }
        }
    ASSERT_GT(eggs, 0);
    ASSERT_GT(track, 0);
    EXPECT_GE(eggsSeen * 10, eggs * 6) << eggsSeen << " of " << eggs << " eggs show";
    EXPECT_GE(trackSeen * 10, track * 6)
        << trackSeen << " of " << track << " points of the ground show";
}

TEST(WindowCamera, WithoutACameraTheDefaultViewLooksForwardWithXToTheRight) {
    World world;
    const CameraView view = MainCameraView(world);
    auto clip = [&](Vec3 p) { return view.projection * view.view * Vec4(p, 1); };
    EXPECT_LT(clip(Vec3(-2, 0, 6)).x / clip(Vec3(-2, 0, 6)).w,
              clip(Vec3(2, 0, 6)).x / clip(Vec3(2, 0, 6)).w);
    EXPECT_GT(clip(Vec3(0, 0, 6)).w, 0);  // in front of the camera
    EXPECT_TRUE(view.Mirrored());
}

TEST_P(WindowRender, InterfaceDrawsOverTheScene) {
    Mesh("Ground", MeshShape::plane, "green", Vec3(0, 0, 6), Vec3(14, 1, 30));
    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.Add<Canvas>();
    GameObject& panel = world_.CreateObject("Panel", &canvas);
    auto& rect = panel.Add<UiRect>();
    rect.anchorMin = rect.anchorMax = Vec2(0, 1);  // bottom left corner
    rect.pivot = Vec2(0, 1);
    rect.position = Vec2(20, -20);
    rect.size = Vec2(200, 120);
    panel.Add<Image>().color = Vec4(1, 0, 1, 1);
    Draw("render_ui.png");

    const Vec2 unit(world_.ScreenSize().x / 540);
    const Rgb inside = PixelAt(Vec2(120, world_.ScreenSize().y - 80 * unit.y));
    EXPECT_TRUE(inside.r > 200 && inside.g < 60 && inside.b > 200)
        << inside.r << " " << inside.g << " " << inside.b;
    const Rgb outside = PixelAt(Vec2(400, world_.ScreenSize().y - 80 * unit.y));
    EXPECT_LT(outside.r, 200);
}

// Each kind of sprite has its own program: each shows its own shape in its colour over the sky
// (sampled at points of its rectangle, as fractions across and down), an opaque square hides the
// sky, a see-through one lets half of it through, a quad filled in part shows only its filled part,
// and a text shows its letter.
TEST_P(WindowRender, EachKindOfSpriteShowsItsShapeOverTheScene) {
    GameObject& eye = world_.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.Add<Camera>().background = Vec4(0.5f, 0.75f, 1, 1);
    GameObject& canvas = world_.CreateObject("Canvas");
    canvas.Add<Canvas>();
    struct Case {
        const char* sprite;
        float alpha, fill;
        std::vector<Vec2> inside, outside;  // fractions of the rectangle
    };
    const Vec2 middle(0.5f), corner(0.03f, 0.03f);
    const Case cases[] = {
        {"square", 1, 1, {middle, corner}, {}},
        {"rounded", 1, 1, {middle, Vec2(0.5f, 0.05f)}, {corner}},
        {"circle", 1, 1, {middle, Vec2(0.5f, 0.05f)}, {corner, Vec2(0.1f, 0.1f)}},
        {"ring", 1, 1, {Vec2(0.5f, 0.1f), Vec2(0.9f, 0.5f)}, {middle, corner}},
        {"star", 1, 1, {middle, Vec2(0.5f, 0.08f)}, {corner, Vec2(0.5f, 0.95f)}},
        {"heart", 1, 1, {middle, Vec2(0.3f, 0.25f)}, {Vec2(0.1f, 0.9f), Vec2(0.9f, 0.9f)}},
        {"rounded", 1, 0.5f, {Vec2(0.25f, 0.5f)}, {Vec2(0.75f, 0.5f)}},
        {"square", 0.5f, 1, {}, {}},
    };
    std::vector<GameObject*> images;
    for (size_t i = 0; i < std::size(cases); ++i) {
        GameObject& o = world_.CreateObject(cases[i].sprite, &canvas);
        auto& rect = o.Add<UiRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0, 0);
        rect.position =
            Vec2(20 + 170 * static_cast<float>(i % 3), 20 + 170 * static_cast<float>(i / 3));
        rect.size = Vec2(150, 150);
        auto& image = o.Add<Image>();
        image.color = Vec4(1, 0, 1, cases[i].alpha);
        image.sprite = cases[i].sprite;
        image.fillAmount = cases[i].fill;
        images.push_back(&o);
    }
    GameObject& label = world_.CreateObject("Label", &canvas);
    auto& labelRect = label.Add<UiRect>();
    labelRect.anchorMin = labelRect.anchorMax = labelRect.pivot = Vec2(0, 0);
    labelRect.position = Vec2(20, 540);
    labelRect.size = Vec2(150, 150);
    auto& text = label.Add<Text>();
    text.text = "I";
    text.fontSize = 140;
    text.color = Vec4(1, 1, 0, 1);
    // The first frames draw every item with the one program that draws any; once the warm-up is
    // done, each kind has its own: the same picture.
    Draw("render_sprites_first.png");
    const std::vector<unsigned char> first = pixels_;
    while (!window_->WarmedUp()) window_->Draw(world_);
    Draw("render_sprites.png");
    EXPECT_EQ(pixels_, first);

    std::vector<UiItem> items;
    BuildUiDrawList(world_, items);
    ASSERT_EQ(items.size(), std::size(cases) + 1);
    auto at = [&](size_t i, Vec2 f) {
        return PixelAt(items[i].rect.min + f * items[i].rect.Size());
    };
    const auto magenta = [](Rgb p) { return p.r > 240 && p.g < 15 && p.b > 240; };
    const auto sky = [](Rgb p) { return p.r > 120 && p.r < 135 && p.g > 185 && p.b > 250; };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].sprite) + (cases[i].fill < 1 ? " filled" : ""));
        for (Vec2 f : cases[i].inside) EXPECT_TRUE(magenta(at(i, f))) << f.x << " " << f.y;
        for (Vec2 f : cases[i].outside) EXPECT_TRUE(sky(at(i, f))) << f.x << " " << f.y;
    }
    // Half the magenta over the sky.
    const Rgb half = at(std::size(cases) - 1, middle);
    EXPECT_NEAR(half.r, 191, 3);
    EXPECT_NEAR(half.g, 96, 3);
    EXPECT_GT(half.b, 250);
    // The stem of the letter, beside it the sky.
    const Rgb stem = at(std::size(cases), middle);
    EXPECT_TRUE(stem.r > 240 && stem.g > 240 && stem.b < 15)
        << stem.r << " " << stem.g << " " << stem.b;
    EXPECT_TRUE(sky(at(std::size(cases), Vec2(0.1f, 0.5f))));
}

// What an opaque full-screen panel hides is not drawn: the scene and the interface under the
// panel leave no trace in the picture, while through a see-through panel they show.
TEST_P(WindowRender, AFullScreenPanelHidesTheSceneAndTheInterfaceBeneath) {
    // With `scene`, the scene and a square under the panel; the panel and a button over it.
    auto build = [](World& world, bool scene, float alpha) {
        SetTestMaterials(world);
        if (scene) BuildColourScene(world);
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.Add<Canvas>();
        for (const char* name : {"Under", "Panel", "Button"}) {
            if (!scene && std::string(name) == "Under") continue;
            GameObject& o = world.CreateObject(name, &canvas);
            auto& rect = o.Add<UiRect>();
            const bool panel = std::string(name) == "Panel";
            rect.anchorMin = Vec2(panel ? 0.0f : 0.3f);
            rect.anchorMax = Vec2(panel ? 1.0f : 0.6f);
            rect.size = Vec2(0);
            auto& image = o.Add<Image>();
            image.color = panel ? Vec4(0.2f, 0.3f, 0.4f, alpha) : Vec4(1, 1, 0, 1);
            image.sprite = std::string(name) == "Button" ? "circle" : "square";
        }
    };
    auto picture = [&](bool scene, float alpha) {
        World world;
        world.SetScreenSize(window_->DrawableSize());
        build(world, scene, alpha);
        window_->Draw(world);
        return window_->ReadPixels();
    };
    EXPECT_EQ(picture(true, 1), picture(false, 1));
    EXPECT_NE(picture(true, 0.9f), picture(false, 0.9f));
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowRender, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Es" : "Desktop"; });

// The shaders are compiled as GLSL 3.30 core on one context and GLSL ES 3.00 on the other; Mesa
// rounds a handful of far, dim pixels differently between the two (by one level of one channel),
// and nothing more may differ.
TEST(WindowContexts, DesktopAndEsDrawTheSamePicture) {
    std::vector<unsigned char> pictures[2];
    for (const bool es : {false, true}) {
        std::string error;
        auto window = OpenWindow(es, error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        World world;
        world.SetScreenSize(window->DrawableSize());
        SetTestMaterials(world);
        BuildColourScene(world);
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.Add<Canvas>();
        GameObject& panel = world.CreateObject("Panel", &canvas);
        auto& rect = panel.Add<UiRect>();
        rect.position = Vec2(0, 300);
        rect.size = Vec2(300, 80);
        panel.Add<Image>().sprite = "rounded";
        GameObject& label = world.CreateObject("Label", &panel);
        auto& labelRect = label.Add<UiRect>();
        labelRect.anchorMin = Vec2(0, 0);
        labelRect.anchorMax = Vec2(1, 1);
        label.Add<Text>().text = "SKIP 10";
        window->Draw(world);
        pictures[es] = window->ReadPixels();
    }
    test::ExpectPicturesAgree(pictures[0], pictures[1]);
}

}  // namespace
}  // namespace hw

#endif
