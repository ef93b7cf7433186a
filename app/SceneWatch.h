// `hatchway --watch` (window and headless): the running scene follows its files. When the scene's
// file, a prefab, materials.json or layers.json is saved, the files are read and checked as
// `hatchway lint` checks them; a scene that passes is loaded again between two frames, the
// camera placed where it was, and the run starts again from the scene's start (with
// `--watch=keep`, the input given since the scene started is played again, unseen, up to the same
// game time). A save that does not pass leaves the running scene as it is: its errors go to the
// terminal and stay on screen until the next good save. Each reload is traced as
// `scene-reloaded` (`ok`, `file`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/FileWatcher.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"

namespace hw {

class World;

class SceneWatch {
  public:
    // A watch of the world's scene files, nullptr (with the reason) when the system cannot watch
    // files. `keep`: a reload goes on at the same game time.
    static std::unique_ptr<SceneWatch> Open(World& world, bool keep, std::string& error);
    // The world's first scene is loaded: its files are watched from now on.
    void SceneStarted();
    // The input source to give the world: `source` (or none) with what it gives kept, so that
    // --watch=keep can give it again.
    std::unique_ptr<InputSource> Wrap(std::unique_ptr<InputSource> source);
    // The renderer to give the world: `renderer`, held back while --watch=keep plays the frames
    // again, so that the screen goes from the frame before the reload to the one at the same
    // game time without showing the replay (or paying for drawing it).
    std::unique_ptr<Renderer> Wrap(std::unique_ptr<Renderer> renderer);
    ~SceneWatch();
    // Between two frames: takes what was saved and reloads, or shows why it cannot.
    void AfterFrame();
    // The error lines shown now (none after a good save).
    const std::vector<std::string>& Errors() const { return errors_; }

  private:
    class Input;
    class Picture;
    struct Frame {
        InputState input;
        Micros elapsed;
    };

    SceneWatch(World& world, bool keep, std::unique_ptr<FileWatcher> watcher);
    void Reload(const std::string& file);
    void ShowErrors();

    World& world_;
    bool keep_;
    std::unique_ptr<FileWatcher> watcher_;
    Input* input_ = nullptr;      // the last one wrapped; owned by the world
    Picture* picture_ = nullptr;  // likewise
    int scene_ = -1;
    ObjectRef sceneRoot_;        // a root of the running scene: gone once another scene loads
    std::string scenePath_;      // the running scene's file ("scenes/level1.json")
    Random randomAtStart_;       // the world's random numbers as the scene started
    std::vector<Frame> frames_;  // since the scene started
    std::vector<std::string> errors_;
    ObjectRef overlay_;
};

}  // namespace hw
