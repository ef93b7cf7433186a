// The world's objects by a key (their tag, or their name), for FindWithTag and FindByName. Each
// key's list keeps the order the objects joined it, but for a leaving object, whose place the
// last one takes. Lists are found by hashing the key; a key asked again through the same
// characters (a literal at a call site asked every frame) is found in a small table of recent
// asks, checked against the key itself, so that a look-up made every frame costs one compare.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hw {

class GameObject;

class ObjectTable {
  public:
    // The objects under `key`, or null when there are none.
    const std::vector<GameObject*>* Find(std::string_view key) const;
    // Adds `object` at the end of `key`'s list and answers its place there.
    size_t Add(const std::string& key, GameObject* object);
    // Removes `object`, at `index` in `key`'s list, and answers the object moved into its place
    // (to be told its new place `index`), or null.
    GameObject* Remove(const std::string& key, GameObject* object, size_t index);

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const {
            uint64_t h = 14695981039346656037ull;
            for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    using Lists = std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>>;
    struct Recent {
        const char* data = nullptr;
        size_t size = 0;
        const Lists::value_type* entry = nullptr;  // nodes stay put until their key is erased
    };
    static size_t RecentSlot(std::string_view key) {
        const uint64_t k = reinterpret_cast<uintptr_t>(key.data()) ^ key.size();
        return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 60);
    }

    Lists lists_;
    mutable std::array<Recent, 16> recent_{};
};

}  // namespace hw
