#include "engine/scene/SceneError.h"

#include <algorithm>

namespace hw {

std::string SceneError::Format() const {
    std::string out = file;
    if (!path.empty()) out += (path.front() == '/' ? ": " : ":") + path;
    if (!field.empty()) out += ": " + field;
    return out + ": " + message;
}

void AddError(SceneErrors& errors, SceneError error) {
    if (std::find(errors.begin(), errors.end(), error) == errors.end())
        errors.push_back(std::move(error));
}

}  // namespace hw
