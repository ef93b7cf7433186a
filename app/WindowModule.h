// The window's code (engine/backends and the windowed loop, with SDL and OpenGL) as a module
// beside the program, loaded the first time a window or SDL's preference folder is wanted: a
// headless run (a test, the bot, a server) never loads SDL, OpenGL or the libraries they bring,
// which would be most of its resident memory. Built into the program where it cannot be loaded
// apart (Android, the tests).
#pragma once

#include <string>

namespace hw {

class OutputFiles;
class SceneWatch;
class World;
struct Options;

// The module's entry points, by the C names it exports.
struct WindowModule {
    int (*runInWindow)(World& world, const Options& options, OutputFiles& files, SceneWatch* watch);
    std::string (*preferenceFolder)();
};

// The module, loaded on the first call (from the program's folder); nullptr, with the reason
// written once to the standard error, if it cannot be loaded.
const WindowModule* LoadWindowModule();

}  // namespace hw
