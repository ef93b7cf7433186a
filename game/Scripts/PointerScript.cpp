/*
 * OnCreate settles the distance and, under a house trigger, the target; OnFrame then measures the
 * full 3D distance but turns the arrow by its horizontal part alone. With no target or no arrow
 * mesh, a frame changes nothing.
 */
#include "Scripts/PointerScript.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr float kShowBeyond = 8;

hw::MeshRenderer* ArrowOf(const hw::GameObject& pointer) {
    if (pointer.ChildCount() == 0) return nullptr;
    const hw::GameObject& holder = *pointer.Child(0);
    return holder.ChildCount() > 0 ? holder.Child(0)->Get<hw::MeshRenderer>() : nullptr;
}
}  // namespace

void PointerScript::OnCreate() {
    dist = kShowBeyond;
    hw::GameObject* parent = Object().Parent();
    if (parent && parent->Name().find("HouseTrigger") != std::string::npos)
        Truck = parent->Handle();
}

void PointerScript::OnFrame() {
    hw::MeshRenderer* arrow = ArrowOf(Object());
    if (!Truck || !arrow) return;
    hw::GameObject& self = Object();
    const hw::Vec3 here = self.Position();
    const hw::Vec3 target = Truck->Position();
    if (glm::distance(here, target) > dist) {
        if (!arrow->enabled) arrow->enabled = true;
        // Dropping the height difference keeps the arrow level. A target 10 units straight above
        // is far enough to show the arrow but leaves a zero vector with no direction in it, so the
        // rotation stays as it was.
        const hw::Vec3 flat(target.x - here.x, 0, target.z - here.z);
        if (glm::length(flat) > 0) self.SetRotation(hw::LookRotation(flat));
    } else {
        arrow->enabled = false;
    }
}

void PointerScript::Describe(hw::TypeBuilder<PointerScript>& t) {
    t.Name("PointerScript")
        .Field("Truck", &PointerScript::Truck)
        .Field("dist", &PointerScript::dist);
}

HW_REGISTER_COMPONENT(PointerScript);
