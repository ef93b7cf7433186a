// The configuration supplied with the game: settings that are neither scene data nor stored
// settings (the ad networks' application key and ad unit ids, and how often the adverts the
// player did not ask for may come), read once per world from
// config/game.cfg of the program's asset source (a SettingsFile). Values are never written to
// the log or a dump, not even in the message about a value of the wrong shape.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/SettingsFile.h"

namespace hw {

class AssetSource;
class World;

class Configuration {
  public:
    // The world's configuration: the one set, else the game's file read on first use (a file
    // that cannot be read or is refused by Read logs an error and leaves the configuration empty).
    static const SettingsFile& Of(World& world);
    static void Set(World& world, SettingsFile settings);
    // The file's name in the asset source.
    static std::string DefaultPath();
    // The game's file read from `source` and checked: it holds exactly the keys the game needs
    // (APP_KEY, 48 lowercase hexadecimal characters, the ten ad unit ids, each of its network's
    // shape, and the two advert limits, whole numbers). Nothing otherwise, with the reason in
    // `error`, which names the file, the line and the key.
    static std::optional<SettingsFile> Read(const AssetSource& source, std::string& error);
    // An AdMob ad unit id: "ca-app-pub-", 16 digits, "/", 10 digits.
    static bool IsAdUnitId(std::string_view id);

    SettingsFile settings;
};

}  // namespace hw
