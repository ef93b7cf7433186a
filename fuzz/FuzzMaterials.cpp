// materials.json and a scene's "materials" table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/JsonFile.h"
#include "engine/scene/ScenePlan.h"

// Input that does not parse ends the run early; otherwise its materials are compiled into an empty
// table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hw::SceneErrors errors;
    // The bytes have no terminator, so the length must be passed.
    const auto doc = hw::ParseJsonText(std::string(reinterpret_cast<const char*>(data), size),
                                       "materials.json", errors);
    std::map<std::string, hw::MaterialDef, std::less<>> materials;
    if (doc) hw::CompileMaterials(*doc, "materials.json", materials, errors);
    return 0;
}
