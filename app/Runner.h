// Builds a world from the options and runs it: headless with fixed 1/60 s frames, or in a window.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/GameTime.h"

namespace hw {

class World;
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

// The input source the game reads: `source` itself, or with --record a recorder around it that
// writes what it does as a script stamped by frame. nullptr (with `error`) when the recording
// cannot be written.
std::unique_ptr<InputSource> RecordedInput(std::unique_ptr<InputSource> source,
                                           const Options& options, std::string& error);

// The --trace file: open for the whole run, one line per game event.
class TraceFile {
  public:
    TraceFile() = default;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile();
    // False when the file cannot be written.
    bool Open(World& world, const std::string& path);

  private:
    World* world_ = nullptr;
    std::FILE* file_ = nullptr;
};

// Where a run keeps the stored settings when --store names no file: the settings file of the
// player's device, or memory only (the bot's runs).
enum class StoreByDefault { settingsFile, memory };

// Sets up a run's world as the options ask: the trace (kept open by `trace`), the seed, physics,
// the screen's size, the input source (`input`; without it the --input script, if any; recorded
// with --record; none: the window's) and the stored settings. False, with the reason on stderr,
// when the trace or the recording cannot be written or the input script cannot be read.
bool SetUpWorld(World& world, TraceFile& trace, const Options& options,
                std::unique_ptr<InputSource> input, StoreByDefault store);

// What the options ask for at the end of every frame, headless or in a window: a --dump-at line
// when the frame just run is one of its frames.
void AfterFrame(World& world, const Options& options);

}  // namespace hw
