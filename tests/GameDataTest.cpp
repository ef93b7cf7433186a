// The game's data files as shipped: its sound effects and its levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Assets.h"

namespace {

// The path starts at the source tree set at build time, so the tests read the shipped files and
// not copies.
const std::string kAssets = std::string(HATCHWAY_SOURCE_DIR) + "/assets";

TEST(GameData, EffectsAreTheSoundPlayersListShortDistinctAndInRange) {
    hw::Assets assets(kAssets);
    EXPECT_TRUE(assets.SharedErrors().empty());
    std::vector<std::string> names;
    std::vector<std::vector<float>> clips;
    for (const hw::ToneClip& clip : assets.Sounds()) {
        names.push_back(clip.name);
        // The second argument is the sample rate, so sample counts stand for time: 22050 / 50 =
        // 441 samples are 20 ms.
        const auto s = hw::SynthesizeToneClip(clip, 22050);
        EXPECT_GT(s.size(), 22050u / 50) << clip.name;  // longer than 20 ms
        EXPECT_LT(s.size(), 22050u * 2) << clip.name;   // shorter than 2 s
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1f) << clip.name;
        EXPECT_LE(peak, 1.0f) << clip.name;
        // No two clips are the same sound.
        for (const auto& other : clips) EXPECT_NE(other, s) << clip.name;
        // Added after its own comparison, so a clip is not checked against itself and each pair is
        // compared once.
        clips.push_back(s);
    }
    // The order matters as much as the names: sounds are picked by position, with "win" at 9 and
    // "lose" at 10, the numbers the interface tests expect to hear.
    EXPECT_EQ(names,
              (std::vector<std::string>{"pickup", "hatch", "chicken", "duck", "cash_release",
                                        "button", "doorway", "cash", "truck", "win", "lose"}));
}

TEST(GameData, TenLevelsNumberedInOrderWithOnlyTheFirstOpen) {
    hw::Assets assets(kAssets);
    const auto& dbs = assets.LevelDatabases();
    // at() throws on a missing key, so the test has to stop here when the database is absent.
    ASSERT_EQ(dbs.count("levels"), 1u);
    const auto& entries = dbs.at("levels").entries;
    ASSERT_EQ(entries.size(), 10u);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].levelNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(entries[i].locked, i > 0) << i;
        EXPECT_EQ(entries[i].Stars(), 0);
    }
}

}  // namespace
