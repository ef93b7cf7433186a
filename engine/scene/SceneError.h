// One problem found in a scene or prefab file while reading, building or linting it: the file,
// the object's path in that file, the field (or key) concerned and what is wrong. Printed one per
// line as "file: /path: field: message".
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
// reported once per instance).
void AddError(SceneErrors& errors, SceneError error);

}  // namespace hw
