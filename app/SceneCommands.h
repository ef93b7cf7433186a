// The program's scene wiring: registering the asset folder's scenes and loading the first one at
// start-up, the --dump printed after the last frame, and `hatchway lint`.
#pragma once

#include "app/Options.h"

namespace hw {

class World;

// Registers every scene of the asset folder and loads the one the options ask for (the start
// scene 0 by default, if there is one). False when the requested scene cannot be loaded.
bool StartScenes(World& world, const Options& options);
// Prints the JSON description of the live scene on stdout.
void PrintDump(World& world);
// The same description on one line (--dump-at); it names the frame it was taken after.
void PrintDumpLine(World& world);
// `hatchway lint [FILES]`: the exit code.
int RunLintCommand(const Options& options);

}  // namespace hw
