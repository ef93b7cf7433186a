// Draws a mesh with a named material. The renderer reads these each frame; game code switches
// `enabled` and `material`. Headless runs keep the state only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/ShownList.h"
#include "engine/render/MeshDrawCache.h"

namespace hw {

class MaterialLibrary;

enum class MeshShape { box, sphere, capsule, cylinder, cone, plane };

class MeshRenderer : public Component {
  public:
    bool enabled = true;
    MeshShape mesh = MeshShape::box;
    // Size of the mesh in local units before the object's scale (a unit box by default).
    Vec3 size{1, 1, 1};
    // Offset of the mesh from the object's origin.
    Vec3 center{0, 0, 0};
    // Whether the object casts a soft blob shadow on the ground.
    bool shadow = true;
    Material material{"Default"};

    static void Describe(TypeBuilder<MeshRenderer>& t);

    // A renderer out of the list misses the moves of its object: its cache starts afresh.
    void OnCreate() override { Show(); }
    void OnActiveChanged(bool active) override { active ? Show() : shown_.Hide(); }
    void OnRemove() override { shown_.Hide(); }

    // The renderers of a world that are created and on an active object.
    static const std::vector<MeshRenderer*>& Shown(World& world) {
        return ShownEntry<MeshRenderer>::All(world);
    }
    // The colour of `material` in `library` (unknown names take the "Default" material's, or a
    // light grey); looked up again only when the name or the library has changed.
    Vec4 Color(const MaterialLibrary& library) const;
    // The draw list's memory of this renderer (engine/render/MeshDrawCache.h).
    MeshDrawCache& DrawCache() const { return drawCache_; }

  private:
    void Show() {
        drawCache_.valid = false;
        shown_.Show();
    }
    friend class ShownEntry<MeshRenderer>;
    mutable MeshDrawCache drawCache_;
    ShownEntry<MeshRenderer> shown_{this};
    mutable std::string colorOf_;
    mutable const MaterialLibrary* colorLibrary_ = nullptr;
    mutable uint64_t colorVersion_ = 0;
    mutable Vec4 color_{0, 0, 0, 0};
};

}  // namespace hw

HW_ENUM_NAMES(hw::MeshShape, "box", "sphere", "capsule", "cylinder", "cone", "plane");
