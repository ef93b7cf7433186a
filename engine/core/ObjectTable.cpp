/*
 * Maps each key to a list of objects, with a small cache of recent look-ups in front of the hash
 * map. Callers keep the index Add returns and hand it back to Remove. Find writes the cache
 * although it is const, so threads must not call it at the same time.
 */
#include "engine/core/ObjectTable.h"

#include <cstring>

namespace hw {

namespace {

// Whether the kept key holds the same characters, eight at a time: a tag or a name is short, and
// this compare is all a repeated ask costs.
bool SameChars(const std::string& kept, std::string_view key) {
    if (kept.size() != key.size()) return false;
    const char* a = kept.data();
    const char* b = key.data();
    size_t n = key.size();
    for (; n >= 8; n -= 8, a += 8, b += 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; --n, ++a, ++b)
        if (*a != *b) return false;
    return true;
}

}  // namespace

const std::vector<GameObject*>* ObjectTable::Find(std::string_view key) const {
    Recent& r = recent_[RecentSlot(key)];
    // The same address and size can later hold other characters, so the text is compared too.
    if (r.entry && r.data == key.data() && r.size == key.size() && SameChars(r.entry->first, key))
        return &r.entry->second;
    const auto it = lists_.find(key);
    if (it == lists_.end()) return nullptr;
    r = {key.data(), key.size(), &*it};
    return &it->second;
}

size_t ObjectTable::Add(const std::string& key, GameObject* object) {
    auto& list = lists_[key];
    list.push_back(object);
    return list.size() - 1;
}

GameObject* ObjectTable::Remove(const std::string& key, GameObject* object, size_t index) {
    const auto it = lists_.find(key);
    if (it == lists_.end()) return nullptr;
    auto& list = it->second;
    if (index >= list.size() || list[index] != object) return nullptr;
    // Removing A at 0 from [A, B, C] leaves [C, B] and returns C; removing C at 2 returns null.
    GameObject* moved = list.back();
    list[index] = moved;
    list.pop_back();
    if (!list.empty()) return moved == object ? nullptr : moved;
    lists_.erase(it);
    // Slots may point into the erased node, and one key can sit in several slots, so all are
    // cleared.
    recent_.fill({});
    return nullptr;
}

}  // namespace hw
