// The configuration supplied with the game: settings that are neither scene data nor stored
// settings (the ad networks' application key and ad unit ids), read once per world from
// config/game.cfg of the program's asset source (a SettingsFile). Values are never written to
// the log or a dump.
#pragma once

#include "engine/core/SettingsFile.h"

namespace hw {

class World;

class Configuration {
  public:
    // The world's configuration: the one set, else the game's file read on first use (a file
    // that cannot be read logs an error and leaves the configuration empty).
    static const SettingsFile& Of(World& world);
    static void Set(World& world, SettingsFile settings);
    // The file's name in the asset source.
    static std::string DefaultPath();

    SettingsFile settings;
};

}  // namespace hw
