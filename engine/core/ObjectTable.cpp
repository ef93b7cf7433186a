#include "engine/core/ObjectTable.h"

namespace hw {

const std::vector<GameObject*>* ObjectTable::Find(std::string_view key) const {
    Recent& r = recent_[RecentSlot(key)];
    if (r.entry && r.data == key.data() && r.size == key.size() && r.entry->first == key)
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
    GameObject* moved = list.back();
    list[index] = moved;
    list.pop_back();
    if (!list.empty()) return moved == object ? nullptr : moved;
    lists_.erase(it);
    recent_.fill({});
    return nullptr;
}

}  // namespace hw
