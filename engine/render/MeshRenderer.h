// Draws a mesh with a named material. The renderer reads these each frame; game code switches
// `enabled` and `material`. Headless runs keep the state only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/LiveList.h"

namespace hw {

enum class MeshShape { box, sphere, capsule, cylinder, cone, plane };

class MeshRenderer : public Component {
  public:
    bool enabled = true;
    MeshShape mesh = MeshShape::box;
    Material material{"Default"};
    // Size of the mesh in local units before the object's scale (a unit box by default).
    Vec3 size{1, 1, 1};
    // Offset of the mesh from the object's origin.
    Vec3 center{0, 0, 0};
    // Whether the object casts a soft blob shadow on the ground.
    bool shadow = true;

    static void Describe(TypeBuilder<MeshRenderer>& t);

  private:
    friend class LiveEntry<MeshRenderer>;
    LiveEntry<MeshRenderer> live_{this};
};

}  // namespace hw

HW_ENUM_NAMES(hw::MeshShape, "box", "sphere", "capsule", "cylinder", "cone", "plane");
