/*
 * Checks the sound player and the variant holder in small worlds whose scenes are built by
 * lambdas, with no shipped scene loaded. The first test moves between two scenes that each add a
 * sound player and follows object identity, so a replaced player fails as surely as a doubled one.
 * The second reads the recorded playback history to compare clips and voices. The last loads one
 * scene per build index and looks at which child of the holder is active.
 */
#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "Scripts/SoundManagerScript.h"
#include "Scripts/VariantHolderScript.h"

namespace {

using gametest::AddSoundPlayer;

// Looks the sound player up at creation, as the game's sound-making components do.
class SoundUser : public hw::Component {
  public:
    hw::GameObject* found = nullptr;
    void OnCreate() override { found = FindWithTag("SoundManager"); }
};

// Gathers every object with the tag, where FindWithTag hands back a single one and would hide a
// leftover copy.
std::vector<hw::GameObject*> SoundPlayers(const hw::World& world) {
    std::vector<hw::GameObject*> out;
    for (hw::GameObject* o : world.Objects())
        if (o->CompareTag("SoundManager")) out.push_back(o);
    return out;
}

TEST(SoundPlayer, FirstOneSurvivesLoadsOfScenesThatBringTheirOwn) {
    hw::World world;
    // Set again by each load of the level scene, so it points at the component of the latest one.
    SoundUser* user = nullptr;
    const int menu = BuildIndex::kMainMenu, level = BuildIndex::kFirstLevel;
    world.RegisterScene(menu, {"menu", [](hw::World& w) {
                                   AddSoundPlayer(w, "MenuSound");
                                   return true;
                               }});
    world.RegisterScene(level, {"level", [&user](hw::World& w) {
                                    // The user is created first in the file, the copy after it.
                                    user = &w.CreateObject("User").Add<SoundUser>();
                                    AddSoundPlayer(w, "LevelSound");
                                    return true;
                                }});
    ASSERT_TRUE(world.LoadSceneNow(menu));
    hw::GameObject* first = world.FindWithTag("SoundManager");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SoundManagerScript::instance(world).Get(), first);

    // The run ends on the level so that user belongs to the scene still loaded when its found
    // pointer is read below.
    for (int scene : {level, menu, level}) {
        ASSERT_TRUE(world.LoadSceneNow(scene));
        // The count is taken after 0.05 seconds of frames, so a copy may exist during the load but
        // must be gone by then.
        gametest::RunSeconds(world, 0.05);
        const auto players = SoundPlayers(world);
        ASSERT_EQ(players.size(), 1u) << "after loading scene " << scene;
        EXPECT_EQ(players[0], first);
    }
    EXPECT_EQ(SoundManagerScript::instance(world).Get(), first);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->found, first);
}

TEST(SoundPlayer, PlaySFXClipRestartsTheSourceAtTheIndex) {
    hw::World world;
    auto& script = *AddSoundPlayer(world, "Sound").Get<SoundManagerScript>();
    script.PlaySFXClip(0);
    script.PlaySFXClip(0);
    script.PlaySFXClip(10);
    const auto& played = gametest::Recorded(world).History();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "sfx0");
    EXPECT_EQ(played[1].clip, "sfx0");
    EXPECT_EQ(played[0].voice, played[1].voice) << "a second play restarts the same voice";
    EXPECT_EQ(played[2].clip, "sfx10");
    EXPECT_NE(played[2].voice, played[0].voice) << "different indices sound together";
}

// The holder shows child (build index - 1) mod 5: level n is scene n + 2.
TEST(VariantHolder, ShowsTheVariantOfTheSceneBuildIndex) {
    struct Case {
        int scene;
        int shown;
    };
    // Scene 5 gives (5 - 1) mod 5 = 4, the last variant used; scene 6 gives 5 mod 5 = 0, the wrap;
    // scene 12 gives 11 mod 5 = 1.
    for (const Case c : {Case{3, 2}, Case{5, 4}, Case{6, 0}, Case{11, 0}, Case{12, 1}}) {
        hw::World world;
        hw::GameObject* holder = nullptr;
        world.RegisterScene(c.scene, {"level", [&holder](hw::World& w) {
                                          holder = &w.CreateObject("Variants");
                                          // Seven variants: those from index 5 on never show.
                                          for (int i = 0; i < 7; ++i)
                                              w.CreateObject("Variant" + std::to_string(i), holder);
                                          // Added after the children, so they already exist
                                          // whenever the script first looks for them.
                                          holder->Add<VariantHolderScript>();
                                          return true;
                                      }});
        ASSERT_TRUE(world.LoadSceneNow(c.scene));
        for (int i = 0; i < holder->ChildCount(); ++i)
            EXPECT_EQ(holder->Child(i)->ActiveSelf(), i == c.shown)
                << "scene " << c.scene << ", child " << i;
    }
}

}  // namespace
