// Scene files as the linter reads them: parsed, read, built into a scratch world whose components
// are never created, and checked by the game's rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/Assets.h"
#include "engine/scene/Lint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hw::Assets assets(HATCHWAY_SOURCE_DIR "/assets");
    hw::LintSceneText(std::string(reinterpret_cast<const char*>(data), size), "scenes/f.json",
                      assets);
    return 0;
}
