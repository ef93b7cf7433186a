// Runs the world in a window until it is closed or the game quits (or for --frames frames, then
// --screenshot is written); --fps prints frame-time statistics at exit.
#pragma once

#include "app/Options.h"

namespace hw {

class World;

// Exit code of the program; falls back to a headless run when no window can be opened.
int RunInWindow(World& world, const Options& options);

}  // namespace hw
