// `hatchway autoplay [LEVEL...] [--lose]`: the bot plays levels headless, one after another in one
// game (coins carry over), and prints a line per level and a summary. The exit code is 0 when
// every level asked for ended as the strategy meant (won, or with --lose lost).
#pragma once

#include "app/Options.h"

namespace hw {

int RunAutoplay(const Options& options);

}  // namespace hw
