/*
 * Supplies each world's settings, loading them from the default asset source on first request and
 * keeping them as a service of that world.
 */
#include "engine/core/Configuration.h"

#include "engine/core/AssetSource.h"
#include "engine/core/World.h"

namespace hw {

namespace {
// 1 << 20 is 1,048,576 bytes; a larger file is refused with an error.
constexpr size_t kMaxConfigurationBytes = 1 << 20;
}

std::string Configuration::DefaultPath() {
    return "config/game.cfg";
}

const SettingsFile& Configuration::Of(World& world) {
    if (const auto* c = world.FindService<Configuration>()) return c->settings;
    auto c = std::make_shared<Configuration>();
    std::string text, error;
    const std::string name = DefaultPath();
    if (std::string problem = DefaultAssetSource()->Read(name, kMaxConfigurationBytes, text);
        !problem.empty())
        world.GetLog().Error("configuration: " + name + ": " + problem);
    else if (auto file = SettingsFile::Parse(text, name, error))
        c->settings = std::move(*file);
    else
        world.GetLog().Error("configuration: " + error);
    // Stored even when reading or parsing failed, so later requests find the empty settings
    // instead of reading the file and logging again.
    return world.SetService(std::move(c)).settings;
}

void Configuration::Set(World& world, SettingsFile settings) {
    auto c = std::make_shared<Configuration>();
    c->settings = std::move(settings);
    world.SetService(std::move(c));
}

}  // namespace hw
