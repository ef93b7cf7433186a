/*
 * Reads and lists asset files from a disk folder or an in-memory map, and keeps the one source the
 * whole program shares. The shared source sits in one static slot, which the setter fills or the
 * first request fills with a folder source. Failures come back as text or an empty result.
 */
#include "engine/core/AssetSource.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/TextFile.h"

namespace hw {

std::string FolderAssets::Read(const std::string& name, size_t maxBytes, std::string& bytes) const {
    return ReadTextFile(folder_ + "/" + name, maxBytes, bytes);
}

bool FolderAssets::Exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(folder_ + "/" + name, ec);
}

// A folder that cannot be opened sets `ec` and yields an empty list. Directory order is
// unspecified, hence the sort.
std::vector<std::string> FolderAssets::List(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/" + folder, ec))
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string MemoryAssets::Read(const std::string& name, size_t maxBytes, std::string& bytes) const {
    // Cleared before any check, so both error returns leave `bytes` empty. A file of exactly
    // `maxBytes` is accepted.
    bytes.clear();
    const auto it = files_.find(name);
    if (it == files_.end()) return "cannot read the file: no such file";
    if (it->second.size() > maxBytes)
        return "the file is larger than " + std::to_string(maxBytes) + " bytes";
    bytes = it->second;
    return "";
}

std::vector<std::string> MemoryAssets::List(const std::string& folder) const {
    std::vector<std::string> names;  // the map keeps them sorted
    // The slash keeps "scenes" from matching "scenes2/a.json". With prefix "scenes/",
    // "scenes/level1.json" gives "level1.json", while "scenes/old/a.json" is skipped for its
    // further slash.
    const std::string prefix = folder + "/";
    for (const auto& [name, bytes] : files_)
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            name.find('/', prefix.size()) == std::string::npos)
            names.push_back(name.substr(prefix.size()));
    return names;
}

namespace {
std::shared_ptr<const AssetSource>& DefaultSlot() {
    static std::shared_ptr<const AssetSource> source;
    return source;
}
}  // namespace

std::string DefaultAssetFolder() {
    const char* env = std::getenv("HATCHWAY_ASSETS");
    // A variable that is set but empty counts as unset.
    return env && *env ? std::string(env) : std::string(HATCHWAY_SOURCE_DIR "/assets");
}

std::shared_ptr<const AssetSource> DefaultAssetSource() {
    auto& source = DefaultSlot();
    if (!source) source = std::make_shared<FolderAssets>(DefaultAssetFolder());
    return source;
}

// Passing null empties the slot, so the next request builds the folder source again. Callers still
// holding the earlier source keep it alive.
void SetDefaultAssetSource(std::shared_ptr<const AssetSource> source) {
    DefaultSlot() = std::move(source);
}

}  // namespace hw
