// Asset files read through SDL's file streams (SDL_RWFromFile). On Android a name without a
// leading '/' is a file packed in the app's assets/, read from inside the package; the package
// has no folders that can be listed, so List reads the index packed beside the files
// (files.txt: one name a line, relative to the root, written when the package is built).
#pragma once

#include <memory>
#include <string>

#include "engine/core/AssetSource.h"

namespace hw {

// `root` is put before every name: "" on Android, a folder ending in '/' elsewhere.
std::shared_ptr<const AssetSource> MakeSdlAssetSource(std::string root);

}  // namespace hw
