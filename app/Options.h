// Command-line options of the hatchway program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hw {

struct Options {
    bool headless = false;
    bool version = false;
    bool help = false;
    int64_t frames = -1;  // -1: run until the game quits (or forever in a window)
    uint64_t seed = 1;
    int scene = -1;  // -1: the start scene
    std::string inputFile;
    bool dump = false;
    std::vector<int64_t> dumpAt;  // frames after which to print a dump line, ascending
    std::string traceFile;        // "" = no trace of game events
    std::string recordFile;       // "" = the input is not recorded
    std::string screenshot;
    bool fps = false;
    bool gles = false;  // an OpenGL ES 3.0 context, as on a phone
    // Frames a second at most when the display does not pace the swap: -1 the display's rate,
    // 0 none. A counted run (--frames) is not capped unless asked to be.
    int fpsCap = -1;
    int width = 540;
    int height = 960;
    std::string store;    // stored settings file; "" = the default, ":memory:" = none
    std::string adsFile;  // the simulated ad networks' settings (docs/ads.md); "" = defaults
    // --watch: a saved scene file reloads the running scene (app/SceneWatch.h); with
    // --watch=keep it goes on at the same game time.
    enum class Watch { off, restart, keep };
    Watch watch = Watch::off;
    std::vector<std::string> lintFiles;
    bool lint = false;
    bool autoplay = false;
    std::vector<int> autoplayLevels;  // level numbers from 1; none: every level
    bool autoplayLose = false;
    std::string reportFile;  // "" = no report; else the CSV of how hard each level is
    int reportRuns = 5;      // with --report: the seeds each kind of player plays a level with
};

// Parses argv; on a bad option, or one the command does not take (autoplay takes only its own;
// a headless run none that only a window uses), returns nothing and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// Every command's usage, and autoplay's alone.
const char* UsageText();
const char* AutoplayUsageText();

}  // namespace hw
