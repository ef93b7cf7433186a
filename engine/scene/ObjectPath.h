// Paths of scene objects, as scene files write references and as the dump and the linter name
// objects: "/GameManager/Canvas/Info" from the top of the scene, with "Egg[2]" telling apart
// siblings of the same name (counted from 0 in child order).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class GameObject;

// "Name", or "Name[k]" when other siblings bear the same name.
std::string PathSegment(const GameObject& object, std::span<GameObject* const> siblings);

// Path from the top: the world's roots (or `roots` when given), or from `top` when given, whose
// own path is "/".
std::string ObjectPath(const GameObject& object, const GameObject* top = nullptr,
                       const std::vector<GameObject*>* roots = nullptr);

// The object among `candidates` that a segment names; throws FieldError naming `pathSoFar`
// when none or several do.
GameObject* FindSegment(std::span<GameObject* const> candidates, std::string_view segment,
                        const std::string& pathSoFar);

}  // namespace hw
