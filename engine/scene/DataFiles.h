// The game's data files beside its scenes: the sound effects (sounds.json, a list of tone clips)
// and the level databases (levels.json, lists of level entries by database name). Formats:
// docs/assets.md. Each problem is reported with the file and the key concerned; an entry with a
// problem is left out.
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/render/ToneClip.h"
#include "engine/scene/SceneError.h"
#include "engine/ui/LevelDatabase.h"

namespace hw {

void CompileToneClips(const nlohmann::json& doc, const std::string& file,
                      std::vector<ToneClip>& out, SceneErrors& errors);
void CompileLevelDatabases(const nlohmann::json& doc, const std::string& file,
                           std::map<std::string, LevelDatabase, std::less<>>& out,
                           SceneErrors& errors);

}  // namespace hw
