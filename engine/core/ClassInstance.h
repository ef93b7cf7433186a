// The class-wide instance of a component class, reached by game code without a look-up (the one
// sound player, the one ads facade, the one level manager). It belongs to a world's run: each
// world has its own place per class (a world service), so two worlds in one process never see
// each other's instance. Every such class follows one rule:
//   - the first component of the class created in the world claims the place, and its object
//     survives scene loads;
//   - a later one leaves the place as it is and, as its class chooses, either removes its own
//     object at once (deactivated first, so that the components of its scene that look the object
//     up while they are created find the first one) or stays an ordinary object of its scene;
//   - the place reads empty once the holder is removed.
#pragma once

#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace hw {

enum class LaterInstance { removesItsObject, staysInItsScene };

// The place of class `Class` in one world. It holds the component (Held = Class), or its object
// (Held = GameObject).
template <class Class, class Held = Class>
class ClassInstance {
  public:
    static ClassInstance& Of(World& world) { return world.Service<ClassInstance>(); }

    // Called by the claimer (a component of the class) from its OnCreate. Returns whether it
    // holds the place now.
    bool Claim(Component& claimer, LaterInstance later) {
        if (Holds(claimer)) return true;
        if (Get()) {
            if (later == LaterInstance::removesItsObject) {
                claimer.Object().SetActive(false);
                claimer.Destroy(claimer.Object());
            }
            return false;
        }
        if constexpr (std::is_same_v<Held, GameObject>)
            ref_ = claimer.Object().Handle();
        else
            ref_ = claimer.Handle<Held>();
        claimer.GetWorld().KeepAcrossLoads(claimer.Object());
        return true;
    }

    Held* Get() const { return ref_.Get(); }
    Held* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    bool Holds(Component& claimer) const {
        if constexpr (std::is_same_v<Held, GameObject>)
            return Get() == &claimer.Object();
        else
            return Get() == &claimer;
    }
    Ref<Held> ref_;
};

}  // namespace hw
