// The named materials that mesh renderers use ("green", "red", ...): a colour per name, one
// library per world. Filled at start-up from assets/materials.json and by each scene's own
// "materials" table when the scene loads. Mesh renderers keep the colour they looked up until the
// name or the library changes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/WorldService.h"

namespace hw {

struct MaterialDef {
    Vec4 color{1, 1, 1, 1};
};

class MaterialLibrary {
  public:
    // The world's library (a world service).
    static MaterialLibrary& Of(World& world) { return WorldService<MaterialLibrary>(world); }
    // Adds or replaces a material.
    void Set(const std::string& name, const MaterialDef& def) {
        materials_[name] = def;
        ++version_;
    }
    // Grows with every change, so that a colour looked up before can be known to be current.
    uint64_t Version() const { return version_; }
    // The material of that name, or nullptr.
    const MaterialDef* Find(std::string_view name) const {
        auto it = materials_.find(name);
        return it == materials_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, MaterialDef, std::less<>>& All() const { return materials_; }

  private:
    std::map<std::string, MaterialDef, std::less<>> materials_;
    uint64_t version_ = 1;
};

}  // namespace hw
