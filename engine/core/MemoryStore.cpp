/*
 * Keeps integer values by key in memory.
 */
#include "engine/core/Store.h"

namespace hw {

int MemoryStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    // A missing key reads as 0, just like a stored 0; HasKey tells them apart.
    return it == values_.end() ? 0 : it->second;
}

bool MemoryStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// An existing key is updated in place; the key is copied only when new.
void MemoryStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace hw
