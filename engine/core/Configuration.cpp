#include "engine/core/Configuration.h"

#include "engine/core/World.h"

namespace hw {

std::string Configuration::DefaultPath() {
    return std::string(HATCHWAY_SOURCE_DIR) + "/assets/config/game.cfg";
}

const SettingsFile& Configuration::Of(World& world) {
    if (const auto* c = world.FindService<Configuration>()) return c->settings;
    auto c = std::make_shared<Configuration>();
    std::string error;
    if (auto file = SettingsFile::Load(DefaultPath(), error))
        c->settings = std::move(*file);
    else
        world.GetLog().Error("configuration: " + error);
    return world.SetService(std::move(c)).settings;
}

void Configuration::Set(World& world, SettingsFile settings) {
    auto c = std::make_shared<Configuration>();
    c->settings = std::move(settings);
    world.SetService(std::move(c));
}

}  // namespace hw
