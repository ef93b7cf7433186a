// The game's sound effects, synthesised at start-up: short mono clips by name. The sound player's
// audio sources name them in their `clip` field (see docs/assets.md for the list).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace hw {

// The effect names in the order of the sound player's list: pick-up, hatch, chicken, duck, cash
// release, button, doorway, cash pick-up, truck leaving, win, lose.
const std::vector<std::string>& EffectClipNames();

// Every effect as samples in -1..1 at the given rate.
std::map<std::string, std::vector<float>> SynthesizeEffectClips(int sampleRate);

}  // namespace hw
