/*
 * Formats a problem as one line and collects problems in a list that skips repeats and stops at
 * one entry past kMaxSceneErrors.
 */
#include "engine/scene/SceneError.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace hw {

std::string SceneError::Format() const {
    std::string out = file;
    if (!path.empty()) out += (path.front() == '/' ? ": " : ":") + path;
    if (!field.empty()) out += ": " + field;
    return EscapeControls(out + ": " + message);
}

void AddError(SceneErrors& errors, SceneError error) {
    if (errors.size() > kMaxSceneErrors) return;
    // Tested before the limit, so that repeating a listed problem in a full list does not bring on
    // the closing line.
    if (std::find(errors.begin(), errors.end(), error) != errors.end()) return;
    if (errors.size() == kMaxSceneErrors) {
        errors.push_back(
            {error.file, "", "",
             "more problems; only the first " + std::to_string(kMaxSceneErrors) + " are listed"});
        return;
    }
    errors.push_back(std::move(error));
}

}  // namespace hw
