// Reads a JSON file of the assets (scene, prefab, materials, layers) at load time; a syntax
// error is reported with its line and column.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/scene/SceneError.h"

namespace hw {

// The parsed document, or nothing with an error added.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, SceneErrors& errors);
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            SceneErrors& errors);

}  // namespace hw
