// layers.json.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/JsonFile.h"
#include "engine/scene/ScenePlan.h"

// The collected errors are dropped: rejected input is a normal outcome, and a crash is what
// counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hw::SceneErrors errors;
    const auto doc = hw::ParseJsonText(std::string(reinterpret_cast<const char*>(data), size),
                                       "layers.json", errors);
    // Starts with two names, so the input's layers meet existing ones.
    std::vector<std::string> layers{"Default", "Ground"};
    if (doc) hw::CompileLayers(*doc, "layers.json", layers, errors);
    return 0;
}
