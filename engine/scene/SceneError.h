// One problem found in a scene or prefab file while reading, building or linting it: the file,
// the object's path in that file, the field (or key) concerned and what is wrong. Printed one per
// line as "file: /path: field: message", control characters escaped.
#pragma once

#include <string>
#include <vector>

namespace hw {

struct SceneError {
    std::string file;
    std::string path;   // "/GameManager/Canvas", or "12:5" (line:column) for a syntax error
    std::string field;  // "GameManager.levelGoalAmount", "position", ... or empty
    std::string message;

    std::string Format() const;
    bool operator==(const SceneError&) const = default;
};

using SceneErrors = std::vector<SceneError>;

// Adds an error unless the same one is already listed (a bad value in a prefab would otherwise be
// reported once per instance). Past kMaxSceneErrors one last line says that more were found, and
// the rest are dropped: a file with a mistake repeated 100,000 times costs no more than the first.
inline constexpr size_t kMaxSceneErrors = 100;
void AddError(SceneErrors& errors, SceneError error);

}  // namespace hw
