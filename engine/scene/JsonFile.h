// Reads a JSON file of the assets (scene, prefab, materials, layers) at load time; a syntax
// error is reported with its line and column.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/SceneError.h"

namespace hw {

// Limits of every asset file (docs/scene-format.md): its size, and how deep its lists and
// objects are nested.
inline constexpr size_t kMaxJsonFileBytes = 4 << 20;
inline constexpr int kMaxJsonDepth = 100;

// The parsed document, or nothing with an error added.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, SceneErrors& errors);
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& file,
                                            SceneErrors& errors);

// The value of one key of the document's top object, read without parsing the rest of the
// document: the reading stops at that value. A syntax error met before it is reported as
// ParseJsonText reports it (`broken`); one after it is not seen.
struct TopValue {
    enum Status { found, absent, notObject, broken } status = broken;
    nlohmann::json value;  // when found
};
TopValue ReadTopValue(const std::string& text, std::string_view key, const std::string& file,
                      SceneErrors& errors);

}  // namespace hw
