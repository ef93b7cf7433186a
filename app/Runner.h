// Builds a world from the options and runs it: headless with fixed 1/60 s frames, or in a window.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/GameTime.h"

namespace hw {

class World;
class InputRecorder;
class InputSource;

// Exit code of the program.
int Run(const Options& options);

// Real time at the end of headless frame `frame` (1/60 s frames, exact over any number of them).
inline Micros HeadlessFrameEnd(int64_t frame) {
    return frame * kMicrosPerSecond / 60;
}

// Runs `frames` headless frames of 1/60 s; stops early when the game quits. With options, each
// frame ends with AfterFrame.
void RunHeadlessFrames(World& world, int64_t frames, const Options* options = nullptr);

// The files a run writes as it goes (--trace, --record), open for the whole run. Close flushes
// and closes them and says what did not reach them, so that a lost trace or recording (a full
// disk, /dev/full) is an error and not a silent success.
class OutputFiles {
  public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    ~OutputFiles();
    // False when the file cannot be opened for writing.
    bool OpenTrace(World& world, const std::string& path);
    // The recorder that writes --record to `path`; the world owns it as its input source, and
    // Close must come before the world lets go of it.
    void Watch(InputRecorder& recorder, std::string path);
    // "" when everything written reached its file, else the first problem ("cannot write the
    // trace to t.jsonl: No space left on device"). Closes every file; later calls give the same
    // answer.
    std::string Close();

  private:
    World* world_ = nullptr;
    std::FILE* trace_ = nullptr;
    std::string tracePath_;
    InputRecorder* recorder_ = nullptr;
    std::string recordPath_;
    std::string problem_;
};

// The input source the game reads: `source` itself, or with --record a recorder around it that
// writes what it does as a script stamped by frame (watched by `files`). nullptr (with `error`)
// when the recording cannot be written.
std::unique_ptr<InputSource> RecordedInput(std::unique_ptr<InputSource> source,
                                           const Options& options, OutputFiles& files,
                                           std::string& error);

// Where a run keeps the stored settings when --store names no file: the settings file of the
// player's device, or memory only (the bot's runs).
enum class StoreByDefault { settingsFile, memory };

// Sets up a run's world as the options ask: the game's configuration (checked), the trace (kept
// open by `files`), the seed, physics,
// the screen's size, the input source (`input`; without it the --input script, if any; recorded
// with --record; none: the window's) and the stored settings. False, with the reason on stderr,
// when the configuration is refused, the trace or the recording cannot be written or the input
// script cannot be read.
bool SetUpWorld(World& world, OutputFiles& files, const Options& options,
                std::unique_ptr<InputSource> input, StoreByDefault store);

// What the options ask for at the end of every frame, headless or in a window: a --dump-at line
// when the frame just run is one of its frames.
void AfterFrame(World& world, const Options& options);

}  // namespace hw
