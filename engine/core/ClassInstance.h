// The class-wide instance of a component class, reached by game code without a look-up (the one
// sound player, the one ads facade, the one level manager). Every such class follows one rule:
//   - the first component of the class to be created claims the place, and its object survives
//     scene loads;
//   - a later one leaves the place as it is and, as its class chooses, either removes its own
//     object at once (deactivated first, so that the components of its scene that look the object
//     up while they are created find the first one) or stays an ordinary object of its scene;
//   - the place reads empty once the holder is removed, so it is cleared when the holder's world
//     ends (every object leaves then) and the first such component of the next world claims it.
// The place is class-wide, not per world: while it is held, a component of the class in another
// live world is a later one like any other.
#pragma once

#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace hw {

enum class LaterInstance { removesItsObject, staysInItsScene };

// T is the component class, or GameObject for a place that holds the holder's object.
template <class T>
class ClassInstance {
  public:
    // Called by the claimer (a T, or a component of the object to hold) from its OnCreate.
    // Returns whether it holds the place now.
    bool Claim(Component& claimer, LaterInstance later) {
        if (Holds(claimer)) return true;
        if (Get()) {
            if (later == LaterInstance::removesItsObject) {
                claimer.Object().SetActive(false);
                claimer.Destroy(claimer.Object());
            }
            return false;
        }
        if constexpr (std::is_same_v<T, GameObject>)
            ref_ = claimer.Object().Handle();
        else
            ref_ = claimer.Handle<T>();
        claimer.GetWorld().KeepAcrossLoads(claimer.Object());
        return true;
    }

    T* Get() const { return ref_.Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    bool Holds(Component& claimer) const {
        if constexpr (std::is_same_v<T, GameObject>)
            return Get() == &claimer.Object();
        else
            return Get() == &claimer;
    }
    Ref<T> ref_;
};

}  // namespace hw
