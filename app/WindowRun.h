// Runs the world in a window until it is closed or the game quits (or for --frames frames, then
// --screenshot is written); --fps prints frame-time statistics at exit.
#pragma once

#include "app/Options.h"
#include "engine/core/GameTime.h"

namespace hw {

class GameLoop;
class OutputFiles;
class Window;
class SceneWatch;
class World;

// Exit code of the program; 1, with the reason printed, when no window can be opened. The run's
// files (a recording of the window's input among them) are closed before the window goes, and
// what their Close says is left for the caller to report.
int RunInWindow(World& world, const Options& options, OutputFiles& files,
                SceneWatch* watch = nullptr);

// Has the world's stored settings put on disk the moment the system says the app goes to the
// background or ends.
void WatchLifecycle(Window& window, World& world);
// One pass of the windowed loop at real time `now`: the window's events (pointer, focus, the
// app's lifecycle), then a frame when the game is in front. True when a frame ran.
bool RunWindowPass(Window& window, GameLoop& loop, World& world, Micros now);

}  // namespace hw
