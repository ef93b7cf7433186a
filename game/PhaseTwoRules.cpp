// The conventions of phase two, checked by `hatchway lint`: what the carrier, the truck, its cash,
// the house and the pointers expect of the scene. Registered once, when the program starts.
#include <algorithm>
#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/HouseTriggerScript.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/TruckCollectorScript.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Lint.h"

namespace {

using hw::LintContext;
using hw::LintRuleRegistrar;

constexpr const char* kAnyCollider = "BoxCollider|SphereCollider|CapsuleCollider";

const LintRuleRegistrar truckParts{
    "Truck components", hw::RequireComponents("Truck", {"TruckCollectorScript", kAnyCollider})};
// The win shows the carrier's fifth child.
const LintRuleRegistrar carrierChildren{"PlayerChar children",
                                        hw::RequireChildren("PlayerChar", 5)};

bool Under(const hw::GameObject& object, const hw::GameObject& ancestor) {
    return object.IsChildOf(ancestor) && &object != &ancestor;
}

// The interface counts the birds still to deliver as the truck's children less its own two; the
// truck's cash carries the cash scatter, whose stack lies outside the cash object.
void TruckLoad(LintContext& c) {
    for (hw::GameObject* o : c.Objects()) {
        const auto* truck = o->Get<TruckCollectorScript>();
        if (!truck) continue;
        if (o->ChildCount() != 2)
            c.Report(o, "children",
                     "a truck has its two own children, has " + std::to_string(o->ChildCount()));
        if (truck->capacity <= o->ChildCount())
            c.Report(o, "TruckCollectorScript.capacity",
                     "counts the truck's own children too: the load plus " +
                         std::to_string(o->ChildCount()));
        if (!truck->backPack || !truck->houseTrigger)
            c.Report(o, "TruckCollectorScript", "needs its backPack and houseTrigger");
        if (truck->houseTrigger && !truck->houseTrigger->Get<HouseTriggerScript>())
            c.Report(o, "TruckCollectorScript.houseTrigger", "carries no HouseTriggerScript");
        const auto* scatter = truck->coins ? truck->coins->Get<RandomObjectScatter>() : nullptr;
        if (!scatter) {
            c.Report(o, "TruckCollectorScript.coins", "the cash carries a RandomObjectScatter");
            continue;
        }
        if (!scatter->targetPos || Under(*scatter->targetPos, *truck->coins))
            c.Report(truck->coins.Get(), "RandomObjectScatter.targetPos",
                     "the cash stack lies outside the cash object");
    }
}
const LintRuleRegistrar truckLoad{"truck load", TruckLoad};

// The flock scatter can always find a landing point: no more birds than the field's longer side.
void FieldGrid(LintContext& c) {
    for (hw::GameObject* o : c.Objects()) {
        if (!o->CompareTag("GameManager")) continue;
        const auto* scatter = o->Get<RandomObjectScatter>();
        const auto* manager = o->Get<GameManager>();
        if (!scatter || !manager || !manager->playerPhase2) continue;
        if (scatter->minX >= scatter->maxX || scatter->minZ >= scatter->maxZ) {
            c.Report(o, "RandomObjectScatter", "the field needs minX < maxX and minZ < maxZ");
            continue;
        }
        const int side = std::max(scatter->maxX - scatter->minX, scatter->maxZ - scatter->minZ);
        if (manager->levelGoalAmount > side)
            c.Report(o, "RandomObjectScatter",
                     "a field of side " + std::to_string(side) + " cannot take " +
                         std::to_string(manager->levelGoalAmount) + " birds");
    }
}
const LintRuleRegistrar fieldGrid{"field grid", FieldGrid};

// Cash flies to the coin icon named "CashHolder" on the overlay canvas.
void CashHolder(LintContext& c) {
    const hw::GameObject* cash = nullptr;
    bool holder = false;
    for (hw::GameObject* o : c.Objects()) {
        if (LintContext::Carries(*o, "CoinsScript")) cash = o;
        if (o->Name() == "CashHolder" && o->Parent() &&
            LintContext::Carries(*o->Parent(), "Canvas"))
            holder = true;
    }
    if (cash && !holder)
        c.Report(cash, "CoinsScript",
                 "cash needs an object named CashHolder right under a canvas to fly to");
}
const LintRuleRegistrar cashHolder{"CashHolder", CashHolder};

// The house pops up and the plot's children from index 2 are switched off: the house is not one
// of them.
void HousePlot(LintContext& c) {
    for (hw::GameObject* o : c.Objects()) {
        const auto* house = o->Get<HouseTriggerScript>();
        if (!house) continue;
        if (!house->house || !house->cashHolder)
            c.Report(o, "HouseTriggerScript", "needs its house and cashHolder");
        for (int i = 2; house->house && i < o->ChildCount(); ++i)
            if (house->house->IsChildOf(*o->Child(i)))
                c.Report(o, "HouseTriggerScript.house",
                         "the house would be switched off with the plot's children from index 2");
    }
}
const LintRuleRegistrar housePlot{"house plot", HousePlot};

// A pointer's arrow is the mesh on the first child of its first child.
void PointerArrow(LintContext& c) {
    for (hw::GameObject* o : c.Objects()) {
        if (!LintContext::Carries(*o, "PointerScript")) continue;
        const hw::GameObject* holder = o->ChildCount() > 0 ? o->Child(0) : nullptr;
        if (!holder || holder->ChildCount() == 0 ||
            !LintContext::Carries(*holder->Child(0), "MeshRenderer"))
            c.Report(o, "children", "a pointer's arrow is a mesh on child 0 of its child 0");
    }
}
const LintRuleRegistrar pointerArrow{"pointer arrow", PointerArrow};

}  // namespace
