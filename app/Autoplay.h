// `hatchway autoplay [LEVEL...] [--lose]`: the bot plays levels headless, one after another in one
// game (coins carry over), and prints a line per level and a summary. The exit code is 0 when
// every level asked for ended as the strategy meant (won, or with --lose lost).
//
// `hatchway autoplay [LEVEL...] --report FILE [--runs N]` measures how hard each level is: every
// level is played, each game in a world of its own, by the bot at its best and by three weaker
// players (late, unsteady, heedless of the heat meter), each with N seeds, and FILE gets one CSV
// row per level (docs/levels.md says what the columns mean). The exit code is 1 when a game
// ended with no outcome.
#pragma once

#include "app/Options.h"

namespace hw {

int RunAutoplay(const Options& options);

}  // namespace hw
