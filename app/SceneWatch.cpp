#include "app/SceneWatch.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/AssetSource.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/physics/Camera.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Lint.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace hw {

// The world's input source, wrapped: it gives the source's input, or while the frames since the
// scene started are played again, theirs.
class SceneWatch::Input : public InputSource {
  public:
    explicit Input(std::unique_ptr<InputSource> inner) : inner_(std::move(inner)) {}
    void Poll(InputState& state, int64_t frame, Micros realTime) override {
        if (replay_)
            state = *replay_;
        else if (inner_)
            inner_->Poll(state, frame, realTime);
    }
    const InputState* replay_ = nullptr;

  private:
    std::unique_ptr<InputSource> inner_;
};

// The world's renderer, wrapped: it draws the frames the player sees, not those played again.
class SceneWatch::Picture : public Renderer {
  public:
    explicit Picture(std::unique_ptr<Renderer> inner) : inner_(std::move(inner)) {}
    void Render(World& world) override {
        if (!held_) inner_->Render(world);
    }
    bool held_ = false;

  private:
    std::unique_ptr<Renderer> inner_;
};

namespace {
constexpr size_t kMostLinesShown = 12;
}  // namespace

std::unique_ptr<SceneWatch> SceneWatch::Open(World& world, bool keep, std::string& error) {
    if (Assets::Of(world).Dir().empty()) {
        error = "--watch needs the assets in a folder";
        return nullptr;
    }
    auto watcher = OpenFileWatcher(error);
    if (!watcher) return nullptr;
    return std::unique_ptr<SceneWatch>(new SceneWatch(world, keep, std::move(watcher)));
}

std::unique_ptr<InputSource> SceneWatch::Wrap(std::unique_ptr<InputSource> source) {
    auto input = std::make_unique<Input>(std::move(source));
    input_ = input.get();
    return input;
}

std::unique_ptr<Renderer> SceneWatch::Wrap(std::unique_ptr<Renderer> renderer) {
    auto picture = std::make_unique<Picture>(std::move(renderer));
    picture_ = picture.get();
    return picture;
}

SceneWatch::SceneWatch(World& world, bool keep, std::unique_ptr<FileWatcher> watcher)
    : world_(world), keep_(keep), watcher_(std::move(watcher)) {}

SceneWatch::~SceneWatch() {
    if (GameObject* overlay = overlay_.Get()) world_.Destroy(*overlay);
}

void SceneWatch::SceneStarted() {
    scene_ = world_.ActiveSceneIndex();
    sceneRoot_ = {};
    for (GameObject* root : world_.Roots())
        if (!world_.IsKeptAcrossLoads(*root)) {
            sceneRoot_ = root->Handle();
            break;
        }
    randomAtStart_ = world_.GetRandom();
    Assets& assets = Assets::Of(world_);
    SceneErrors ignored;  // the scenes' own problems show when they load
    scenePath_.clear();
    for (const SceneFile& file : FindScenes(assets, ignored))
        if (file.buildIndex == scene_) scenePath_ = file.path;
    // The running scene's file and every file a scene is built from.
    std::vector<std::string> files;
    const auto add = [&](const std::string& name) { files.push_back(assets.Dir() + "/" + name); };
    if (!scenePath_.empty()) add(scenePath_);
    add("materials.json");
    add("layers.json");
    for (const std::string& prefab : assets.PrefabNames()) add("prefabs/" + prefab + ".json");
    std::string error;
    if (!watcher_->Watch(files, error)) {
        // The game goes on, unwatched.
        std::fprintf(stderr, "hatchway: %s; --watch stops\n", EscapeControls(error).c_str());
        watcher_.reset();
        return;
    }
    std::fprintf(stderr, "hatchway: watching %s, the prefabs, materials.json and layers.json\n",
                 scenePath_.empty() ? "(a scene of no file)" : EscapeControls(scenePath_).c_str());
}

void SceneWatch::AfterFrame() {
    if (!watcher_) return;
    if (!sceneRoot_ || world_.ActiveSceneIndex() != scene_) {
        // The game went to another scene (or started this one again): that one is watched now.
        frames_.clear();
        SceneStarted();
        if (!watcher_) return;
    } else {
        frames_.push_back({world_.Input(), world_.Time().UnscaledFrameMicros()});
    }
    const std::vector<std::string> saved = watcher_->TakeSaved();
    if (!saved.empty()) Reload(Assets::Of(world_).ShortName(saved.front()));
}

void SceneWatch::Reload(const std::string& file) {
    if (scenePath_.empty()) return;  // a scene that no file holds
    // Read and checked apart from the running game, as `hatchway lint` would.
    Assets scratch(DefaultAssetSource());
    const SceneErrors findings = LintSceneFile(scenePath_, scratch);
    if (!findings.empty()) {
        errors_.clear();
        for (const SceneError& e : findings) errors_.push_back(e.Format());
        std::fprintf(stderr, "hatchway: %s was saved; %s does not load, the scene runs on:\n",
                     EscapeControls(file).c_str(), EscapeControls(scenePath_).c_str());
        for (const std::string& line : errors_)
            std::fprintf(stderr, "  %s\n", EscapeControls(line).c_str());
        ShowErrors();
        world_.GetTrace().Event("scene-reloaded", {{"ok", false}, {"file", file}});
        return;
    }
    // Where the camera was, to be put back.
    const Camera* camera = Camera::Main(world_);
    const bool hadCamera = camera != nullptr;
    const Vec3 cameraAt = hadCamera ? camera->Object().Position() : Vec3(0);
    const Quat cameraTurn = hadCamera ? camera->Object().Rotation() : Quat();
    errors_.clear();
    ShowErrors();
    Assets::Of(world_).Reload();
    world_.GetRandom() = randomAtStart_;
    const bool ok = world_.LoadSceneNow(scene_);
    const std::vector<Frame> frames = keep_ ? std::move(frames_) : std::vector<Frame>{};
    SceneStarted();
    if (ok && input_ && !frames.empty()) {
        // Played again unseen before the next frame is shown, as fast as the game runs, to the
        // same game time.
        if (picture_) picture_->held_ = true;
        for (const Frame& f : frames) {
            input_->replay_ = &f.input;
            world_.Frame(f.elapsed);
            frames_.push_back(f);
            if (world_.ActiveSceneIndex() != scene_ || world_.QuitRequested()) break;
        }
        input_->replay_ = nullptr;
        if (picture_) picture_->held_ = false;
    }
    if (Camera* now = Camera::Main(world_); now && hadCamera) {
        now->Object().SetPosition(cameraAt);
        now->Object().SetRotation(cameraTurn);
    }
    std::fprintf(stderr, "hatchway: %s was saved; %s %s\n", EscapeControls(file).c_str(),
                 EscapeControls(scenePath_).c_str(),
                 !ok     ? "could not be loaded"
                 : keep_ ? "reloaded at the same time"
                         : "reloaded");
    world_.GetTrace().Event("scene-reloaded", {{"ok", ok}, {"file", file}});
}

// The error lines, over everything else on the screen until the next good save.
void SceneWatch::ShowErrors() {
    if (GameObject* old = overlay_.Get()) world_.Destroy(*old);
    overlay_ = {};
    if (errors_.empty()) return;
    GameObject& root = world_.CreateObject("WatchErrors");
    world_.KeepAcrossLoads(root);
    Canvas& canvas = root.Add<Canvas>();
    canvas.sortOrder = 1000;
    std::vector<std::string> lines(errors_.begin(),
                                   errors_.begin() + std::min(errors_.size(), kMostLinesShown));
    if (errors_.size() > kMostLinesShown)
        lines.push_back("... and " + std::to_string(errors_.size() - kMostLinesShown) + " more");
    // One label a line, from the top of the screen down.
    for (size_t i = 0; i < lines.size(); ++i) {
        GameObject& line = world_.CreateObject("Error " + std::to_string(i + 1), &root);
        UiRect& rect = line.Add<UiRect>();
        rect.anchorMin = Vec2(0, 0);
        rect.anchorMax = Vec2(1, 0);
        rect.pivot = Vec2(0, 0);
        rect.position = Vec2(10, 10 + 24 * static_cast<float>(i));
        rect.size = Vec2(-20, 24);
        Text& label = line.Add<Text>();
        label.text = lines[i];
        label.fontSize = 18;
        label.color = Vec4(1, 0.25f, 0.2f, 1);
        label.alignment = TextAlign::left;
    }
    overlay_ = root.Handle();
}

}  // namespace hw
