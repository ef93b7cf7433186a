// What teaches a first-time player, in the shipped levels: the hints (each shown once per install,
// stored, never in the way of the finger), the prices on SKIP and +3 BAG, the backpack's size, the
// task's bird and the heat meter's warning.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "Scripts/GameManager.h"
#include "Scripts/HintScript.h"
#include "Scripts/PlayerCharacterScript.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/UIManager.h"
#include "engine/core/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "tests/TestFolder.h"
#include "tests/TestPointer.h"

namespace {

using hw::Vec2;

// A level as shipped on a 540 x 960 screen, its pointer driven by the test, on a store that
// outlives it (a second level on the same store is the same install).
struct Level {
    // Declared first because the two pointers below point into it: the world owns the pointer
    // input, the manager and whatever At() returns, so none of them may be used once the Level is
    // gone.
    hw::World world;
    hw::TestPointer* finger = nullptr;
    GameManager* manager = nullptr;

    // `had`: the hints the player has had before.
    explicit Level(int level, const std::string& storeFile = "",
                   std::initializer_list<std::string> had = {}) {
        world.GetLog().SetEcho(false);
        // The store has to be in place before the next line writes to it. With no file name the
        // world keeps the store it came with, and nothing is carried to another Level.
        if (!storeFile.empty()) world.SetStore(hw::OpenSqliteStore(storeFile, world.GetLog()));
        // Written before the scene starts, so that a hint finds its flag already set when the
        // level comes up.
        for (const std::string& key : had) world.GetStore().SetInt(HintScript::StoredKey(key), 1);
        auto input = std::make_unique<hw::TestPointer>();
        // Taken before the move below, which leaves `input` empty.
        finger = input.get();
        world.SetInputSource(std::move(input));
        // EXPECT rather than ASSERT: the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(gametest::StartShippedScene(world, BuildIndex::OfLevel(level)));
        manager = world.FindWithTag("GameManager")->Get<GameManager>();
    }

    hw::GameObject* At(const std::string& path) { return gametest::At(world, path); }

    // Three things must hold: the path finds an object, its hint counts itself as showing, and
    // neither the object nor a parent is switched off. A path that finds nothing reads as not
    // shown.
    bool Shows(const std::string& hint) {
        hw::GameObject* o = At(hint);
        return o && o->Get<HintScript>()->Showing() && o->ActiveInHierarchy();
    }

    // The finger down at a point, moved sideways by `by` over a few frames, and held there.
    void Drag(Vec2 at, float by) {
        // As used here, the flags stand for held, pressed in this frame and released in this
        // frame. The press gets a frame of its own, before any movement.
        finger->next = {true, true, false, at};
        hw::RunHeadlessFrames(world, 1);
        for (int i = 1; i <= 10; ++i) {
            // Ten equal steps after the press: with `by` 120 the finger moves 12 a frame and ends
            // exactly at 120. With `by` 0 it is a press held still. Nothing releases it, so the
            // pointer stays down until Lift().
            finger->next = {true, false, false, at + Vec2(by * i / 10, 0)};
            hw::RunHeadlessFrames(world, 1);
        }
    }
    void Lift() {
        // The right side is built before it is assigned, so the release happens where the finger
        // last was.
        finger->next = {false, false, true, finger->next.position};
        hw::RunHeadlessFrames(world, 1);
    }

    // Phases count from 0, so 1 is the second. This sets the phase directly and activates it,
    // without going through NextPhase(), which the test of a run that ended early uses.
    void EnterPhaseTwo() {
        manager->levelPhase = 1;
        manager->ActivateNextPhase();
    }
};

hw::Vec2 CentreOf(hw::GameObject& o) {
    return o.Get<hw::UiRect>()->Rect().Center();
}

TEST(Hints, DragToSteerShowsUntilTheFirstDragWhichStillSteersAndIsNotShownAgain) {
    const std::string file = hw::test::TestFile("steer.db");
    {
        // The inner block ends this level before the second one opens the same file, so what the
        // second finds can have come only through the store.
        Level level(1, file);
        gametest::RunSeconds(level.world, 0.2);
        EXPECT_FALSE(level.Shows("Canvas/Hints/Steer")) << "it waits for the level's goal caption";
        gametest::RunSeconds(level.world, 2);
        ASSERT_TRUE(level.Shows("Canvas/Hints/Steer"));
        // A press that only taps leaves it up.
        hw::GameObject& hint = *level.At("Canvas/Hints/Steer");
        level.Drag(CentreOf(hint), 0);
        level.Lift();
        EXPECT_TRUE(level.Shows("Canvas/Hints/Steer"));
        // A drag that starts on the hint steers the group and ends the hint for good.
        const float x = level.world.FindWithTag("Player")->Position().x;
        // Lift() came before, so this is a fresh press. The finger is still down during the checks
        // below: the hint goes on the drag itself, not on the release.
        level.Drag(CentreOf(hint), 120);
        EXPECT_FALSE(level.Shows("Canvas/Hints/Steer"));
        EXPECT_GT(level.world.FindWithTag("Player")->Position().x, x + 0.5f)
            << "the hint let the drag through";
        EXPECT_EQ(level.world.GetStore().GetInt(HintScript::StoredKey("Steer")), 1);
    }
    // The same install, another level: no hint to steer.
    Level again(2, file);
    // Longer than the 2.2 s after which the hint was up in the first level, so its absence cannot
    // be mere lateness.
    gametest::RunSeconds(again.world, 3);
    EXPECT_FALSE(again.Shows("Canvas/Hints/Steer"));
    // A hint whose flag was stored earlier counts as done here without having been shown in this
    // level.
    EXPECT_TRUE(again.At("Canvas/Hints/Steer")->Get<HintScript>()->Done());
}

TEST(Hints, EachRunHintShowsTheFirstTimeItMattersAndIsStoredWhenItsTimeIsUp) {
    struct Case {
        const char* hint;
        // A plain function pointer: the lambdas in the table can turn into one because they
        // capture nothing.
        void (*bring)(Level&);  // makes it matter
    };
    const Case cases[] = {
        {"Range",
         [](Level& l) {
             hw::GameObject* group = l.world.FindWithTag("Player");
             const float doorway =
                 l.At("Canvas/Hints/Range")->Get<HintScript>()->target->Position().z;
             // Puts the group 12 units short of the doorway the hint itself targets, keeping its
             // height. Reading the target from the hint spares the test a fixed position.
             group->SetPosition({0, group->Position().y, doorway - 12});
         }},
        {"Heat",
         [](Level& l) {
             // The flock's spread is measured against this threshold, so 0.01 makes a normal
             // spread far exceed it without moving a bird.
             l.world.FindWithTag("Player")->Get<PlayerManager>()->destroyThreshold = 0.01f;
         }},
        {"Straggler", [](Level& l) { PlayerManager::StragglerDropped(l.world).Raise(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        // The player has had the others.
        std::vector<std::string> had = {"Steer"};
        // Compares pointers, not letters. That is enough because both sides come from the same
        // table, where each row keeps its own literal.
        for (const Case& other : cases)
            if (other.hint != c.hint) had.push_back(other.hint);
        // An initializer list cannot be made from a vector, hence the three elements by hand:
        // "Steer" and the two other cases. A fourth case in the table would need a fourth element
        // here.
        Level level(1, "", {had[0], had[1], had[2]});
        hw::Store& store = level.world.GetStore();
        const std::string path = std::string("Canvas/Hints/") + c.hint;
        gametest::RunSeconds(level.world, 0.2);
        EXPECT_FALSE(level.Shows(path)) << "not before it matters";
        c.bring(level);
        // Waits up to 300 frames, five seconds at 60 a second, and stops on the first frame the
        // hint is up, so the checks below see it freshly shown.
        for (int frame = 0; frame < 300 && !level.Shows(path); ++frame)
            hw::RunHeadlessFrames(level.world, 1);
        ASSERT_TRUE(level.Shows(path));
        // Coming up is not enough to be stored; the flag is written by the time the 4 s below are
        // over.
        EXPECT_EQ(store.GetInt(HintScript::StoredKey(c.hint)), 0);
        gametest::RunSeconds(level.world, 4);
        EXPECT_FALSE(level.Shows(path));
        EXPECT_EQ(store.GetInt(HintScript::StoredKey(c.hint)), 1);
    }
}

TEST(Hints, TakeTurnsOneAtATime) {
    Level level(1, "", {"Steer", "Range"});
    level.world.FindWithTag("Player")->Get<PlayerManager>()->destroyThreshold = 0.01f;
    for (int frame = 0; frame < 300 && !level.Shows("Canvas/Hints/Heat"); ++frame)
        hw::RunHeadlessFrames(level.world, 1);
    ASSERT_TRUE(level.Shows("Canvas/Hints/Heat"));
    // Raised once, while the heat hint is up. The straggler hint has to remember it, for nothing
    // raises it again when its turn comes.
    PlayerManager::StragglerDropped(level.world).Raise();
    gametest::RunSeconds(level.world, 1);
    EXPECT_TRUE(level.Shows("Canvas/Hints/Heat"));
    EXPECT_FALSE(level.Shows("Canvas/Hints/Straggler")) << "it waits for its turn";
    // 3.1 s in all since the heat hint was seen: its time is over and the next hint has already
    // taken the place.
    gametest::RunSeconds(level.world, 2.1);
    EXPECT_FALSE(level.Shows("Canvas/Hints/Heat"));
    EXPECT_TRUE(level.Shows("Canvas/Hints/Straggler"));
}

TEST(Hints, GiveWayToThePausePanelAndComeBackOnResume) {
    Level level(1);
    gametest::RunSeconds(level.world, 2.2);
    ASSERT_TRUE(level.Shows("Canvas/Hints/Steer"));
    level.manager->uIManager->Pause();
    hw::RunHeadlessFrames(level.world, 1);
    EXPECT_FALSE(level.Shows("Canvas/Hints/Steer")) << "drawn over by the pause panel";
    hw::RunHeadlessFrames(level.world, 60);  // time stands while the game is paused
    EXPECT_FALSE(level.Shows("Canvas/Hints/Steer"));
    // Being covered does not use the hint up; if it counted as done here, it could not return
    // after Resume().
    EXPECT_FALSE(level.At("Canvas/Hints/Steer")->Get<HintScript>()->Done());
    level.manager->uIManager->Resume();
    hw::RunHeadlessFrames(level.world, 2);
    EXPECT_TRUE(level.Shows("Canvas/Hints/Steer"));
    // Every hint of every level gives way to that level's pause panel.
    for (int n = 1; n <= 10; ++n) {
        Level other(n);
        const hw::GameObject* panel = other.At("Canvas/PausePanel");
        // Must stop the test: with a null panel, an empty reference in `givesWay` would compare
        // equal to it and pass.
        ASSERT_NE(panel, nullptr);
        for (hw::GameObject* o : other.world.Objects())
            if (const auto* hint = o->Get<HintScript>()) {
                bool givesWay = false;
                // One matching reference is enough; a hint may give way to other objects as well.
                for (const hw::ObjectRef& ref : hint->givesWay) givesWay |= ref.Get() == panel;
                EXPECT_TRUE(givesWay) << "level " << n << ": " << o->Name();
            }
    }
}

TEST(Hints, ARunHintTheRunEndedBeforeItShowedIsNotStored) {
    Level level(1);
    gametest::RunSeconds(level.world, 1);
    level.manager->NextPhase();  // the run ends; the player never dragged
    hw::RunHeadlessFrames(level.world, 2);
    EXPECT_FALSE(level.Shows("Canvas/Hints/Steer"));
    // With the flag still 0, the hint remains available to a later run on the same store.
    EXPECT_EQ(level.world.GetStore().GetInt(HintScript::StoredKey("Steer")), 0);
}

TEST(Hints, PhaseTwoPointsToTheTruckAndThePlotSaysToStandInItUntilTheCarrierGetsThere) {
    Level level(1, "", {"Steer"});
    level.EnterPhaseTwo();
    gametest::RunSeconds(level.world, 2.5);  // the camera has hopped to the carrier
    ASSERT_TRUE(level.Shows("Canvas/Hints/Truck"));
    EXPECT_EQ(level.At("Canvas/Hints/Truck/Body/Label")->Get<hw::Text>()->text,
              "Carry the birds to the truck");
    // A press on the hint works the joystick beneath it.
    hw::GameObject& hint = *level.At("Canvas/Hints/Truck");
    hw::GameObject* carrier = level.world.FindWithTag("PlayerChar");
    const hw::Vec3 from = carrier->Position();
    // Drag() leaves the finger down 80 to the right, so the joystick stays pushed over during the
    // 0.3 s in which the carrier walks. Lifting first would stop it too soon.
    level.Drag(CentreOf(hint), 80);
    gametest::RunSeconds(level.world, 0.3);
    EXPECT_GT(carrier->Position().x, from.x + 0.5f) << "the hint let the press through";
    level.Lift();
    // At the truck the hint has done its work.
    const hw::Vec3 truck = level.world.FindWithTag("Truck")->Position();
    // 2.2 units beside the truck's centre rather than on it: arriving means coming near.
    carrier->SetPosition({truck.x - 2.2f, carrier->Position().y, truck.z});
    hw::RunHeadlessFrames(level.world, 2);
    EXPECT_FALSE(level.Shows("Canvas/Hints/Truck"));
    EXPECT_EQ(level.world.GetStore().GetInt(HintScript::StoredKey("Truck")), 1);

    hw::GameObject& plot = *level.At("HouseTrigger");
    // Placed 3 units to the side before the plot is switched on. Starting inside it would end the
    // hint before it could be seen.
    carrier->SetPosition({plot.Position().x + 3, carrier->Position().y, plot.Position().z});
    plot.SetActive(true);
    hw::RunHeadlessFrames(level.world, 2);
    ASSERT_TRUE(level.Shows("HouseTrigger/PriceCanvas/PlotHint"));
    EXPECT_EQ(level.At("HouseTrigger/PriceCanvas/PlotHint/Body/Label")->Get<hw::Text>()->text,
              "Stand here to pay");
    // The carrier steps in: the hint has done its work.
    carrier->SetPosition({plot.Position().x, carrier->Position().y, plot.Position().z});
    hw::RunHeadlessFrames(level.world, 2);
    EXPECT_FALSE(level.Shows("HouseTrigger/PriceCanvas/PlotHint"));
    // The key is "Plot" although the object is called PlotHint: the stored key does not follow the
    // object's name.
    EXPECT_EQ(level.world.GetStore().GetInt(HintScript::StoredKey("Plot")), 1);
}

TEST(Purchases, ShowTheirPriceOrAVideoMarkAndTheBackpackItsNewSize) {
    // One amount on each side of the limit: 10 coins just cover the price of 10, 9 fall one short.
    for (const int coins : {10, 9}) {
        SCOPED_TRACE(coins);
        Level level(1);
        level.world.GetStore().SetInt("Coins", coins);
        // The level has already started, so changing the store alone might not reach the manager's
        // running count; both are set to agree.
        level.manager->coins = coins;
        level.EnterPhaseTwo();
        hw::RunHeadlessFrames(level.world, 2);
        for (const char* button : {"Canvas/SkipButton", "Canvas/Joystick/CapacityButton"}) {
            SCOPED_TRACE(button);
            ASSERT_TRUE(level.At(button)->ActiveInHierarchy());
            const std::string path = button;
            EXPECT_EQ(level.At(path + "/Price")->ActiveInHierarchy(), coins >= 10);
            EXPECT_EQ(level.At(path + "/Video")->ActiveInHierarchy(), coins < 10);
            // Checked for both amounts: the price text is filled in even while the video mark
            // hides it.
            EXPECT_EQ(level.At(path + "/Price/Amount")->Get<hw::Text>()->text, "10");
        }
        const hw::Text& bag = *level.At("Canvas/Joystick/BagCount/Count")->Get<hw::Text>();
        EXPECT_EQ(bag.text, "0/3");
        if (coins < 10) continue;
        // Takes the bag from 3 to 6 and spends the 10 coins, which is why the SKIP button, a
        // different purchase, turns to its video mark below.
        level.world.FindWithTag("PlayerChar")->Get<PlayerCharacterScript>()->AddCapacity();
        hw::RunHeadlessFrames(level.world, 1);
        EXPECT_EQ(bag.text, "0/6") << "the backpack shows its new size";
        EXPECT_TRUE(level.At("Canvas/SkipButton/Video")->ActiveInHierarchy())
            << "the coins are spent: a video pays for the next purchase";
    }
}

TEST(TaskCounter, ShowsAChickenForChickensAndADuckForDucks) {
    for (const int n : {1, 2}) {
        Level level(n);
        const bool ducks = level.manager->taskType == TaskType::duck;
        EXPECT_EQ(ducks, n == 2);
        // The two checks together demand that exactly one icon is on: never both, never neither.
        EXPECT_EQ(level.At("Canvas/TaskCounter/Icon")->ActiveSelf(), !ducks) << n;
        EXPECT_EQ(level.At("Canvas/TaskCounter/DuckIcon")->ActiveSelf(), ducks) << n;
    }
}

TEST(HeatMeter, PulsesWhileTheFlockSpreadsNearItsRangeAndCalmsBelow) {
    Level level(1);
    auto& face = *level.At("Canvas/HeatMeter/Back")->Get<hw::Image>();
    // A copy, while `face` stays a reference to the live image; otherwise the comparisons below
    // would set the colour against itself.
    const hw::Vec4 calm = face.color;
    auto* flock = level.world.FindWithTag("Player")->Get<PlayerManager>();
    const float range = flock->destroyThreshold;
    gametest::RunSeconds(level.world, 1);
    EXPECT_EQ(face.color, calm);
    flock->destroyThreshold = 0.01f;
    hw::RunHeadlessFrames(level.world, 1);
    EXPECT_NE(face.color, calm) << "it flashes at once";
    // Restoring the saved threshold must bring back the exact colour within one frame, not a fade
    // that is still on its way.
    flock->destroyThreshold = range;
    hw::RunHeadlessFrames(level.world, 1);
    EXPECT_EQ(face.color, calm);
}

}  // namespace
