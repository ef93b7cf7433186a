// Writes the live scene as JSON: the dump (a flat list of every object with its path, tag,
// active flags, world placement and component fields), printed at the end of a headless run for
// tests and tools, and the scene file form (the object tree, loadable again).
#pragma once

#include <nlohmann/json.hpp>

namespace hw {

class World;
class Component;
class FieldContext;

// {"scene": n, "frame": f, "time": s, "objects": [{"path": "/GameManager", ...}, ...]}
nlohmann::json DumpWorld(const World& world);
// {"buildIndex": n, "materials": {...}, "objects": [tree]}: what a scene file holds, with local
// placement; the materials are every one the world knows, so the file loads alone.
nlohmann::json SaveScene(const World& world, int buildIndex);
// The designer fields of a component by name.
nlohmann::json SaveFields(const Component& component, const FieldContext& context);

}  // namespace hw
