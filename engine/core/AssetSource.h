// Where the game's asset files come from: a folder on the desktop, the app's package on a phone
// (read through SDL's file streams, engine/backends/SdlAssets.h), memory in tests. Scenes,
// prefabs, materials, layers, sounds, levels and the font are all read through one source. Names
// are relative to the assets' root, with '/' between folders ("scenes/level1.json").
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hw {

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // Reads the file into `bytes`; "" when it worked, else the problem ("cannot read the file:
    // ...", "the file is larger than N bytes"), with `bytes` empty.
    virtual std::string Read(const std::string& name, size_t maxBytes,
                             std::string& bytes) const = 0;
    virtual bool Exists(const std::string& name) const = 0;
    // Names of the files directly in `folder` ("scenes"), without the folder, sorted.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
    // The folder on disk that holds the files, "" when they are not in one.
    virtual std::string Folder() const { return ""; }
};

// The files of a folder on disk.
class FolderAssets : public AssetSource {
  public:
    explicit FolderAssets(std::string folder) : folder_(std::move(folder)) {}
    std::string Read(const std::string& name, size_t maxBytes, std::string& bytes) const override;
    bool Exists(const std::string& name) const override;
    std::vector<std::string> List(const std::string& folder) const override;
    std::string Folder() const override { return folder_; }

  private:
    std::string folder_;
};

// Files held in memory, by name.
class MemoryAssets : public AssetSource {
  public:
    void Set(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
    std::string Read(const std::string& name, size_t maxBytes, std::string& bytes) const override;
    bool Exists(const std::string& name) const override { return files_.count(name) > 0; }
    std::vector<std::string> List(const std::string& folder) const override;

  private:
    std::map<std::string, std::string> files_;
};

// The program's assets: the source given to SetDefaultAssetSource (a phone's package), else the
// folder $HATCHWAY_ASSETS, else the source tree's assets folder.
std::shared_ptr<const AssetSource> DefaultAssetSource();
// Call at start-up, before anything reads an asset.
void SetDefaultAssetSource(std::shared_ptr<const AssetSource> source);
std::string DefaultAssetFolder();

}  // namespace hw
