/*
 * Drives eggs through named doorways and checks the stage they reach, the model shown, and the
 * sounds, effects and goal count that go with it. Each test builds a Scene, brings an egg to a
 * starting stage with EggAt, then sends it through a doorway with Pass, which calls the trigger
 * handler directly instead of running physics. StageOf reads the stage back from the script's
 * flags and ExpectLooksLike compares the visible parts with it. Reaching a stage already leaves
 * its mark on the counters, so the table test records them just before the step it examines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlockFixtures.h"

namespace {

using flocktest::AddEgg;
using flocktest::AddGroup;
using flocktest::AddManager;
using flocktest::ColliderOf;
using flocktest::Egg;
using gametest::Plays;

// The numeric values appear in the trace of a failing row, where 1 stands for a hatchling.
enum class Stage { egg, hatchling, chicken, duck };

Stage StageOf(const EggScript& e) {
    // Hatching is tested first because the bird flags mean something only after it; an egg with
    // neither bird flag set is a hatchling.
    if (!e.isHatched) return Stage::egg;
    if (e.isChicken) return Stage::chicken;
    if (e.isDuck) return Stage::duck;
    return Stage::hatchling;
}

// What the player sees: the shell and holder while an egg, else exactly one model.
void ExpectLooksLike(const Egg& e, Stage stage) {
    const bool shell = stage == Stage::egg;
    EXPECT_EQ(e.renderer->enabled, shell);
    EXPECT_EQ(e.holder->ActiveSelf(), shell);
    // The children aren't in the order of Stage: the duck is child 1 and the chicken child 2.
    EXPECT_EQ(e.object->Child(0)->ActiveSelf(), stage == Stage::hatchling);
    EXPECT_EQ(e.object->Child(1)->ActiveSelf(), stage == Stage::duck);
    EXPECT_EQ(e.object->Child(2)->ActiveSelf(), stage == Stage::chicken);
}

struct Scene {
    // The world comes first because the two pointers below refer to objects living in it; the
    // scene doesn't own them separately.
    hw::World world;
    GameManager* manager;
    PlayerManager* flock;
    explicit Scene(TaskType task = TaskType::chicken, int goal = 5) {
        gametest::AddSoundPlayer(world, "Sound");
        manager = &AddManager(world, EggSortType::line, task, goal);
        flock = &AddGroup(world, 10);
    }
    // Only the name of the new object matters to the egg. It stays in the world afterwards, as
    // nothing here destroys it.
    void Pass(const Egg& e, const std::string& doorway) {
        e.egg->OnTriggerEnter(ColliderOf(world.CreateObject(doorway)));
    }
    // A bird has to pass the hatching doorway first, since the other doorways leave an egg
    // unchanged. The egg thus gets its stage by the same route as in play, including sounds,
    // effects and goal count.
    Egg EggAt(Stage stage) {
        Egg e = AddEgg(world, {0, 0, 0});
        if (stage != Stage::egg) Pass(e, "HatchDoorway");
        if (stage == Stage::chicken) Pass(e, "ChickenDoorway");
        if (stage == Stage::duck) Pass(e, "DuckDoorway");
        return e;
    }
};

TEST(EggStage, EveryDoorwayOnEveryStage) {
    const struct Case {
        Stage from;
        const char* doorway;
        Stage to;
        int sound;
    } cases[] = {
        {Stage::egg, "HatchDoorway", Stage::hatchling, Sfx::kHatchDoorway},
        {Stage::egg, "ChickenDoorway", Stage::egg, Sfx::kChickenDoorway},
        {Stage::egg, "DuckDoorway", Stage::egg, Sfx::kDuckDoorway},
        {Stage::hatchling, "HatchDoorway", Stage::hatchling, Sfx::kHatchDoorway},
        {Stage::hatchling, "ChickenDoorway", Stage::chicken, Sfx::kChickenDoorway},
        {Stage::hatchling, "DuckDoorway", Stage::duck, Sfx::kDuckDoorway},
        {Stage::chicken, "HatchDoorway", Stage::chicken, Sfx::kHatchDoorway},
        {Stage::chicken, "ChickenDoorway", Stage::chicken, Sfx::kChickenDoorway},
        {Stage::chicken, "DuckDoorway", Stage::chicken, Sfx::kDuckDoorway},
        {Stage::duck, "HatchDoorway", Stage::duck, Sfx::kHatchDoorway},
        {Stage::duck, "ChickenDoorway", Stage::duck, Sfx::kChickenDoorway},
        {Stage::duck, "DuckDoorway", Stage::duck, Sfx::kDuckDoorway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + " through " + c.doorway);
        // A new scene for each row keeps counts from running over into the next one.
        Scene s(TaskType::chicken, 5);
        Egg e = s.EggAt(c.from);
        // Taken after EggAt on purpose: an egg brought to the chicken stage has already lowered
        // the goal from 5 to 4.
        const int goal = s.manager->levelGoalAmount;
        const int effectPlays = e.effect->PlayCount();
        const int soundPlays = Plays(s.world, c.sound);
        // A value other than zero makes a reset visible: a change of stage sets the timer to 0,
        // otherwise it must stay at 0.7.
        s.flock->destroyTimer = 0.7f;

        // The doorway text sits inside a longer name, so the match has to look for it anywhere in
        // the name.
        s.Pass(e, std::string("Track") + c.doorway + "(3)");
        const bool changed = c.from != c.to;
        EXPECT_EQ(StageOf(*e.egg), c.to);
        ExpectLooksLike(e, c.to);
        EXPECT_EQ(Plays(s.world, c.sound), soundPlays + 1);  // changed or not
        EXPECT_EQ(e.effect->PlayCount(), effectPlays + (changed ? 1 : 0));
        EXPECT_FLOAT_EQ(s.flock->destroyTimer, changed ? 0.0f : 0.7f);
        // Only the step into the chicken stage counts. A hatchling takes the goal from 5 to 4,
        // while a chicken going through the chicken doorway again leaves it where it was.
        EXPECT_EQ(s.manager->levelGoalAmount, goal - (c.to == Stage::chicken && changed ? 1 : 0));
        if (c.to == Stage::hatchling) {
            EXPECT_TRUE(e.outline->enabled);
        }
    }
}

TEST(EggStage, NameHoldingTwoDoorwayTextsActsOnBothInOrder) {
    Scene s;
    Egg e = s.EggAt(Stage::egg);
    // The chicken text comes first in the name, yet the egg still ends as a chicken, so hatching
    // is handled before growing whatever the order of the texts.
    s.Pass(e, "ChickenDoorway+HatchDoorway");
    EXPECT_EQ(StageOf(*e.egg), Stage::chicken);
    ExpectLooksLike(e, Stage::chicken);
    EXPECT_EQ(Plays(s.world, Sfx::kHatchDoorway), 1);
    EXPECT_EQ(Plays(s.world, Sfx::kChickenDoorway), 1);
    EXPECT_EQ(Plays(s.world, Sfx::kDuckDoorway), 0);
    // One effect for each change of stage, hatching and growing.
    EXPECT_EQ(e.effect->PlayCount(), 2);
    // Matching is case-sensitive.
    Egg other = s.EggAt(Stage::egg);
    s.Pass(other, "hatchdoorway");
    EXPECT_EQ(StageOf(*other.egg), Stage::egg);
}

TEST(EggStage, GoalCountsOnlyBirdsOfTheTaskKind) {
    Scene s(TaskType::duck, 3);
    for (int i = 0; i < 2; ++i) s.EggAt(Stage::chicken);
    EXPECT_EQ(s.manager->levelGoalAmount, 3);
    for (int i = 0; i < 4; ++i) s.EggAt(Stage::duck);
    // Four ducks take the goal from 3 to -1: the count isn't held at zero.
    EXPECT_EQ(s.manager->levelGoalAmount, -1);
}

TEST(EggStage, ModelMissingLeavesTheStageAsItIs) {
    Scene s;
    // This object has no child models, and Hatch is called directly, without a doorway. The egg
    // must then stay unhatched and not ready to grow.
    hw::GameObject& bare = s.world.CreateObject("BareEgg");
    auto& egg = bare.Add<EggScript>();
    egg.Hatch();
    EXPECT_FALSE(egg.isHatched);
    EXPECT_FALSE(egg.GrowingConditions());
}

}  // namespace
