// State that belongs to one world rather than to the process: the shown-component lists, the
// named materials, the level databases, the assets, the level-select event, the places of the
// class-wide instances. Each kind is a class with a default constructor (or one handed to the
// world with World::SetService); a world makes its one instance of it on first use and destroys
// it when the world ends, after the world's objects, so two worlds in one process share none of
// it.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace hw {

class World;

namespace detail {
inline size_t NextServiceId() {
    static std::atomic<size_t> next{0};
    return next++;
}
// A small number per service class, its slot in every world.
template <class T>
size_t ServiceId() {
    static const size_t id = NextServiceId();
    return id;
}
// The world's slot for a service (empty until the service is first asked for).
std::shared_ptr<void>& ServiceSlot(World& world, size_t id);
const void* FindService(const World& world, size_t id);
}  // namespace detail

// The world's instance of T, made on first use.
template <class T>
T& WorldService(World& world) {
    const size_t id = detail::ServiceId<T>();
    if (void* service = detail::ServiceSlot(world, id).get()) return *static_cast<T*>(service);
    // Made before the slot is looked up again: making it may add other services.
    auto made = std::make_shared<T>();
    T& service = *made;
    detail::ServiceSlot(world, id) = std::move(made);
    return service;
}

// The world's instance of T, or nullptr when nothing has asked for it yet.
template <class T>
const T* FindWorldService(const World& world) {
    return static_cast<const T*>(detail::FindService(world, detail::ServiceId<T>()));
}

}  // namespace hw
