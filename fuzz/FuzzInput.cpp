// Input scripts: parsed, then played for a minute of 1/60 s frames and a jump to the end of
// their time range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/GameTime.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto input =
        hw::ScriptedInput::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!input) return 0;
    hw::InputState state;
    for (int64_t frame = 1; frame <= 3600; ++frame)
        input->Poll(state, frame, frame * hw::kMicrosPerSecond / 60);
    input->Poll(state, 3601, hw::ToMicros(2 * hw::ScriptedInput::kMaxScriptSeconds));
    return 0;
}
