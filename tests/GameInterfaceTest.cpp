// The level's interface (UIManager), the doorways' labels and the ads facade it asks for
// interstitials.
#include <gtest/gtest.h>

#include <string>

#include "GameFixtures.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scripts/ArrangementDoorwayScript.h"
#include "Scripts/DoorwayLabelScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/RangeDoorwayScript.h"
#include "Scripts/UIManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiItem.h"
#include "engine/ui/UiRect.h"
#include "tests/TestPointer.h"

namespace {

// A level's manager object with the interface's texts, panels and heat meter wired up.
struct Level {
    hw::World world;
    hw::GameObject* manager = nullptr;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;

    // Builds a panel as the interface expects it: switched off, with the part that pops up as its
    // first child. PopUpOf() relies on that order.
    static hw::GameObject& Panel(hw::World& w, const std::string& name) {
        hw::GameObject& panel = w.CreateObject(name);
        w.CreateObject("PopUp", &panel);
        panel.SetActive(false);
        return panel;
    }
    // Makes an object with an empty text on it and returns a reference to the component, ready to
    // assign to one of the interface's fields.
    static hw::Ref<hw::Text> Label(hw::World& w, const std::string& name,
                                   hw::GameObject* parent = nullptr) {
        hw::GameObject& o = w.CreateObject(name, parent);
        o.Add<hw::Text>();
        return o.GetRef<hw::Text>();
    }

    // Builds it with the goal the designer set.
    explicit Level(int goal = 3) {
        gametest::AddSoundPlayer(world, "Sound");
        manager = &world.CreateObject("GameManager");
        manager->SetTag("GameManager");
        game = &manager->Add<GameManager>();
        // Set before the UIManager exists, since that keeps the goal it finds at the start as its
        // `target`.
        game->levelGoalAmount = goal;
        // The UIManager is added and wired inside one batch; references it needs when it starts
        // belong between here and EndBatch().
        world.BeginBatch();
        ui = &manager->Add<UIManager>();
        ui->coinstext = Label(world, "Coins");
        ui->taskText = Label(world, "Task");
        ui->levelText = Label(world, "Level");
        hw::GameObject& delivery = world.CreateObject("Phase2Task");
        // Must stay the first child: the delivery counter's test reads its text through Child(0).
        Label(world, "Count", &delivery);
        ui->phase2TaskObj = delivery.Handle();
        ui->gameOverPanel = Panel(world, "GameOverPanel").Handle();
        ui->winPanel = Panel(world, "WinPanel").Handle();
        ui->pausePanel = Panel(world, "PausePanel").Handle();
        hw::GameObject& meter = world.CreateObject("HeatMeter");
        ui->heatMeterObj = meter.Handle();
        // The needle hangs under the meter, so hiding the meter hides both, while the needle can
        // turn alone.
        ui->heatMeter = world.CreateObject("Needle", &meter).Handle();
        world.EndBatch();
    }

    std::string Text(const hw::Ref<hw::Text>& t) const { return t->text; }
    // Angles come back in an equivalent form, not as they were set: -270 reads as 90, so expected
    // values must be written the way they read.
    float NeedleZ() const { return ui->heatMeter->EulerAngles().z; }
    hw::GameObject& PopUpOf(const hw::ObjectRef& panel) const { return *panel->Child(0); }
};

TEST(UIManager, CreationSetsStoppedTimeRunning) {
    // 0 stands for a level left while paused and must become 1. 0.5 shows that time which already
    // runs, however slowly, keeps its pace.
    for (double scale : {0.0, 0.5}) {
        hw::World world;
        world.Time().SetTimeScale(scale);
        world.CreateObject("GameManager").Add<UIManager>();
        EXPECT_EQ(world.Time().TimeScale(), scale == 0.0 ? 1.0 : scale);
    }
}

TEST(UIManager, CountersShowCoinsAndTheTaskNeverBelowZero) {
    const struct {
        int goal, coins;
        const char* task;
    } cases[] = {{-2, 0, "0"}, {0, 7, "0"}, {4, 12, "4"}};
    for (const auto& c : cases) {
        // Starts with a goal of 5 and only then changes it, so that `target`, which must stay 5,
        // can be told from `amnt`, which follows the change.
        Level level(5);
        level.game->levelGoalAmount = c.goal;
        level.game->coins = c.coins;
        hw::RunHeadlessFrames(level.world, 1);
        EXPECT_EQ(level.Text(level.ui->taskText), c.task) << "goal " << c.goal;
        EXPECT_EQ(level.Text(level.ui->coinstext), std::to_string(c.coins));
        // The field keeps the raw value: with a goal of -2 it holds -2 while the text reads "0".
        // The clamp belongs to the display alone.
        EXPECT_EQ(level.ui->amnt, c.goal);
        EXPECT_EQ(level.ui->target, 5) << "the goal as the level began";
    }
}

TEST(UIManager, DeliveryCounterHidesOnlyOnceAnActiveTruckIsFull) {
    for (bool truckActive : {true, false}) {
        Level level(2);
        // The truck brings two children of its own; each delivered bird is one more.
        hw::GameObject& truck = level.world.CreateObject("Truck");
        truck.SetTag("Truck");
        level.world.CreateObject("Wheels", &truck);
        level.world.CreateObject("Grid", &truck);
        level.ui->truck = truck.Handle();
        truck.SetActive(truckActive);
        hw::GameObject& delivery = *level.ui->phase2TaskObj;
        // Reads the text anew at each call, so the same lambda serves before and after each
        // delivery.
        auto count = [&] { return delivery.Child(0)->Get<hw::Text>()->text; };

        hw::RunHeadlessFrames(level.world, 1);
        EXPECT_EQ(count(), "") << "not driven in the run";
        level.game->levelPhase = 1;
        // Goes one bird past the goal of 2, so the counts run 2, 1, 0, -1. Unlike the run's task
        // text this one is not held at zero, and it is still updated after it has been hidden.
        for (int delivered = 0; delivered <= 3; ++delivered) {
            hw::RunHeadlessFrames(level.world, 1);
            const int left = 2 - delivered;
            EXPECT_EQ(count(), std::to_string(left));
            EXPECT_EQ(delivery.ActiveSelf(), !(truckActive && left <= 0))
                << "truck " << (truckActive ? "active" : "inactive") << ", " << left << " left";
            // Added after the checks, so the first pass sees the truck with its own two children
            // only and expects the full goal of 2.
            level.world.CreateObject("Bird", &truck);
        }
    }
}

TEST(UIManager, HeatMeterTurnsTheNeedle150DegreesPerRatioUpTo270) {
    const struct {
        float ratio;
        float angle;                                 // degrees about z, as Euler angles read back
    } cases[] = {{0, 0}, {1.0f, -150}, {2.0f, 90}};  // -270 reads back as 90
    // The needle turns by -150 times the ratio, down to -270 at most: ratio 1 gives -150, while
    // ratio 2 would give -300 and stops at -270.
    for (const auto& c : cases) {
        Level level;
        hw::GameObject& group = level.world.CreateObject("Player");
        group.SetTag("Player");
        group.Add<PlayerManager>().destroyThreshold = 2;
        level.world.CreateObject("Body", &group);
        // The ratio is the egg's distance over the threshold. For ratio 1 the egg stands at 2 and
        // the threshold is 2, so 2 / 2 = 1; the body stays at the origin.
        level.world.CreateObject("Egg", &group).SetLocalPosition(hw::Vec3(0, 0, 2 * c.ratio));
        // Begins away from 0, so that the ratio 0 case has to turn the needle back rather than
        // find it there.
        level.ui->heatMeter->SetLocalEulerAngles(hw::Vec3(0, 0, -40));
        // Long enough for the needle to settle, since it is tweened to its angle and not set to
        // it.
        gametest::RunSeconds(level.world, 0.6);
        EXPECT_NEAR(level.NeedleZ(), c.angle, 0.05) << "ratio " << c.ratio;
        // The angle is followed frame after frame, so a new tween has to replace the old one; if
        // they piled up, they would pull the needle towards different angles.
        EXPECT_EQ(level.world.Tweens().ActiveCount(), 1u) << "one needle tween at a time";
    }
    // Without a group the needle goes back to 0.
    Level level;
    level.ui->heatMeter->SetLocalEulerAngles(hw::Vec3(0, 0, -100));
    gametest::RunSeconds(level.world, 0.6);
    EXPECT_NEAR(level.NeedleZ(), 0, 0.05);
}

TEST(UIManager, HeatMeterAddsTheCarriersRealAngleAndHidesForGoodInPhaseTwoWithTheRunsCounter) {
    Level level;
    hw::GameObject& counter = level.world.CreateObject("TaskCounter");
    // Objects in this list belong to the run and are hidden when phase two begins.
    level.ui->runPhaseObjects.push_back(counter.Handle());
    hw::GameObject& group = level.world.CreateObject("Player");
    group.SetTag("Player");
    group.Add<PlayerManager>().destroyThreshold = 1;
    level.world.CreateObject("Body", &group);
    // Half the threshold of 1, so the ratio is 0.5 and the flock's own share is 0.5 * 150 = 75
    // degrees.
    level.world.CreateObject("Egg", &group).SetLocalPosition(hw::Vec3(0, 0, 0.5f));
    // A carrier turned by 30 degrees adds 30 degrees: 75 + 30, not 75 + a quaternion's 0.26.
    level.manager->SetLocalEulerAngles(hw::Vec3(0, 0, 30));
    gametest::RunSeconds(level.world, 0.6);
    EXPECT_NEAR(level.NeedleZ(), -105, 0.05);

    level.game->levelPhase = 1;
    hw::RunHeadlessFrames(level.world, 1);
    EXPECT_FALSE(level.ui->heatMeterObj->ActiveSelf());
    // Going back to phase 0 is there to catch a meter whose visibility is worked out from the
    // phase each frame: such a meter would reappear.
    level.game->levelPhase = 0;
    hw::RunHeadlessFrames(level.world, 1);
    EXPECT_FALSE(level.ui->heatMeterObj->ActiveSelf()) << "hidden for good";
    EXPECT_FALSE(counter.ActiveSelf()) << "the run's task counter goes with it";
}

TEST(UIManager, PanelsPopUpAndTheWinPanelFollowsTheSoundAfterASecond) {
    Level level;
    hw::GameObject& carrier = level.world.CreateObject("Carrier");
    carrier.SetTag("PlayerChar");
    // Five parts with the last one off. GameWin() turns on the child at index 4, so both the count
    // and the order matter.
    for (int i = 0; i < 5; ++i) level.world.CreateObject("Part", &carrier).SetActive(i != 4);

    level.ui->GameOver();
    hw::GameObject& body = level.PopUpOf(level.ui->gameOverPanel);
    EXPECT_TRUE(level.ui->gameOverPanel->ActiveSelf());
    // The pop-up starts from 0.01 in the same call, before a frame has run, so the panel does not
    // flash up at full size.
    EXPECT_FLOAT_EQ(body.LocalScale().x, 0.01f);
    gametest::RunSeconds(level.world, 0.1);
    EXPECT_GT(body.LocalScale().x, 0.01f);
    EXPECT_LT(body.LocalScale().x, 0.07f);
    gametest::RunSeconds(level.world, 0.1);
    // 0.2 s after the call the scale has reached its end value of 0.07; at 0.1 s it was still
    // between the two.
    EXPECT_FLOAT_EQ(body.LocalScale().z, 0.07f);
    EXPECT_EQ(level.world.Time().TimeScale(), 1.0) << "game over leaves time running";

    level.ui->GameWin();
    EXPECT_TRUE(carrier.Child(4)->ActiveSelf());
    gametest::RunSeconds(level.world, 0.95);
    EXPECT_FALSE(level.ui->winPanel->ActiveSelf()) << "not at once";
    // 0.95 + 0.1 puts this check at 1.05 s, just past the second, so the two checks bracket the
    // moment the panel appears.
    gametest::RunSeconds(level.world, 0.1);
    EXPECT_TRUE(level.ui->winPanel->ActiveSelf());
    const auto& played = gametest::Recorded(level.world).History();
    // Stops the test if the count is off, as the lines below index into the list. Game over played
    // the first clip, winning the second.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "sfx10");
    EXPECT_EQ(played[1].clip, "sfx9");
}

TEST(UIManager, PauseStopsTimeOnceThePanelIsUpAndResumeAlwaysLeavesItRunning) {
    // Frames of 1/60 s: 0.15 s is nine of them. Game time stands still once paused, so the
    // frames are counted rather than the seconds.
    Level level;
    level.ui->Pause();
    // 6 frames are 0.1 s, before the ninth frame; the 6 after them make 0.2 s, past it. The panel
    // can thus pop up while time still runs.
    hw::RunHeadlessFrames(level.world, 6);
    EXPECT_EQ(level.world.Time().TimeScale(), 1.0);
    hw::RunHeadlessFrames(level.world, 6);
    EXPECT_EQ(level.world.Time().TimeScale(), 0.0) << "stopped 0.15 s after the press";
    EXPECT_TRUE(level.ui->pausePanel->ActiveSelf());
    level.ui->Resume();
    // No frame has run since Resume(): time and the panel change within the call itself.
    EXPECT_EQ(level.world.Time().TimeScale(), 1.0);
    EXPECT_FALSE(level.ui->pausePanel->ActiveSelf());

    // A Resume 0.05 s after Pause: the pop-up's end must not stop time behind the hidden panel.
    level.ui->Pause();
    hw::RunHeadlessFrames(level.world, 3);
    level.ui->Resume();
    // Half a second, far beyond the nine frames after which the cancelled pause would have stopped
    // time.
    hw::RunHeadlessFrames(level.world, 30);
    EXPECT_EQ(level.world.Time().TimeScale(), 1.0);
    EXPECT_FALSE(level.ui->pausePanel->ActiveSelf());
}

// In every level each panel's backdrop keeps the buttons beneath it from being pressed: with the
// game-over panel up, a tap on PAUSE opens no pause panel and a tap on SKIP shows no message.
TEST(UIManager, EveryLevelsPanelsKeepTheButtonsBeneathThemFromBeingPressed) {
    for (int scene = BuildIndex::kFirstLevel; scene <= BuildIndex::kLastLevel; ++scene) {
        hw::World world;
        auto input = std::make_unique<hw::TestPointer>();
        // Taken before the move hands the input to the world; the object itself stays where it is,
        // so the reference remains good.
        hw::TestPointer& pointer = *input;
        world.SetInputSource(std::move(input));
        ASSERT_TRUE(gametest::StartShippedScene(world, scene));
        hw::RunHeadlessFrames(world, 2);
        auto* ui = world.FindWithTag("GameManager")->Get<UIManager>();
        ui->GameOver();
        // A third of a second, which lets the game-over panel finish popping up before the first
        // tap.
        hw::RunHeadlessFrames(world, 20);
        for (const char* name : {"PauseButton", "SkipButton"}) {
            const hw::Vec2 at = world.FindByName(name)->Get<hw::UiRect>()->Rect().Center();
            // A tap is a press in one frame and a release at the same point in a later one. The 20
            // frames after the release give a pause panel or a message time to appear, if the tap
            // got through.
            pointer.next = {true, true, false, at};
            hw::RunHeadlessFrames(world, 1);
            pointer.next = {false, false, true, at};
            hw::RunHeadlessFrames(world, 20);
        }
        EXPECT_TRUE(ui->gameOverPanel->ActiveSelf()) << "scene " << scene;
        EXPECT_FALSE(ui->pausePanel->ActiveSelf()) << "scene " << scene;
        // A message would be an object of this name, so the search finding nothing means SKIP did
        // not react.
        EXPECT_EQ(world.FindByName("TextInfo"), nullptr) << "a message shows, scene " << scene;
    }
}

TEST(UIManager, LeavingAPausedLevelRunsTheNextSceneInTime) {
    // The main menu from the pause panel runs with time going; a level reloaded from the pause
    // starts with time running too.
    for (const char* leave : {"MainMenu", "RestartWithoutAds", "NextLevelWithOutAds"}) {
        Level level;
        bool frontEnd = false;
        // The assignment doubles as the return value: the flag is set and the scene reports that
        // it was built.
        level.world.RegisterScene(BuildIndex::kMainMenu,
                                  {"menu", [&](hw::World&) { return frontEnd = true; }});
        level.world.RegisterScene(BuildIndex::kLevelSelect,
                                  {"levels", [&](hw::World&) { return frontEnd = true; }});
        level.world.RegisterScene(BuildIndex::kFirstLevel,
                                  {"level1", [](hw::World& w) {
                                       // A reloaded level gets a new UIManager, whose creation
                                       // sets stopped time running. The two front-end scenes have
                                       // none, so for them time must be set running on the way
                                       // out.
                                       w.CreateObject("GameManager").Add<UIManager>();
                                       return true;
                                   }});
        ASSERT_TRUE(level.world.LoadSceneNow(BuildIndex::kFirstLevel));
        // Loading the scene replaced the fixture's objects, so the interface is looked up again;
        // `level.ui` and the other pointers of the fixture must not be used from here on.
        auto* ui = level.world.FindByName("GameManager")->Get<UIManager>();
        ui->pausePanel = Level::Panel(level.world, "PausePanel").Handle();
        ui->Pause();
        // 12 frames, more than the nine the pause needs. The ASSERT below makes sure time really
        // stands before leaving, or the test would prove nothing.
        hw::RunHeadlessFrames(level.world, 12);
        ASSERT_EQ(level.world.Time().TimeScale(), 0.0);
        // Calls the method by its name through the type's description, so one loop covers all
        // three ways out.
        ui->Type().FindMethod(leave)->call(*ui);
        // The change of scene takes place at the end of a frame, so one frame is needed before
        // anything can be checked.
        hw::RunHeadlessFrames(level.world, 1);
        EXPECT_EQ(level.world.Time().TimeScale(), 1.0) << leave;
        // Restarting reloads the level itself; the other two lead to the main menu or the level
        // select screen, both of which set the flag.
        EXPECT_EQ(frontEnd, std::string(leave) != "RestartWithoutAds") << leave;
    }
}

TEST(UIManager, LevelOpensWithItsNumberAndItsGoalWhichFadesAsTheRunStarts) {
    hw::World world;
    // Declared outside the scene's builder, which fills them in by reference, so the texts can
    // still be read after the scene has loaded.
    hw::Ref<hw::Text> caption, goal;
    world.RegisterScene(BuildIndex::kFirstLevel,
                        {"level1", [&](hw::World& w) {
                             hw::GameObject& o = w.CreateObject("GameManager");
                             auto& game = o.Add<GameManager>();
                             game.levelGoalAmount = 4;
                             game.taskType = TaskType::duck;
                             caption = Level::Label(w, "LevelText");
                             hw::GameObject& g = w.CreateObject("GoalText");
                             // Starts switched off: the level's opening has to turn it on, which
                             // is checked right after loading.
                             g.SetActive(false);
                             g.Add<hw::Text>();
                             goal = g.GetRef<hw::Text>();
                             auto& ui = o.Add<UIManager>();
                             ui.levelText = caption;
                             ui.goalText = goal;
                             return true;
                         }});
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));
    EXPECT_EQ(caption->text, "LEVEL 1") << "the level's number, not its scene's";
    EXPECT_EQ(goal->text, "Raise 4 ducks");
    EXPECT_TRUE(goal->Object().ActiveSelf());
    gametest::RunSeconds(world, 1.0);
    // At 1 s the goal is still fully opaque and at 2 s its object is off, so the whole fade lies
    // in the second between.
    EXPECT_FLOAT_EQ(goal->color.a, 1.0f);
    gametest::RunSeconds(world, 1.0);
    EXPECT_FALSE(goal->Object().ActiveSelf());
}

TEST(UIManager, GameWinPlaysTheWinningSoundShowsTheCarriersFifthChildAndThePanelASecondLater) {
    hw::World world;
    gametest::AddSoundPlayer(world, "Sound");
    hw::GameObject& carrier = world.CreateObject("Carrier");
    carrier.SetTag("PlayerChar");
    for (int i = 0; i < 5; ++i) world.CreateObject("Part" + std::to_string(i), &carrier);
    carrier.Child(4)->SetActive(false);
    hw::GameObject& panel = world.CreateObject("WinPanel");
    hw::GameObject& body = world.CreateObject("Body", &panel);
    panel.SetActive(false);
    // Only a UIManager with its win panel wired, and no GameManager component: winning must work
    // without the other references.
    auto& ui = world.CreateObject("GameManager").Add<UIManager>();
    ui.winPanel = panel.Handle();

    ui.GameWin();
    const auto& played = gametest::Recorded(world).History();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sfx9");
    EXPECT_TRUE(carrier.Child(4)->ActiveSelf());
    gametest::RunSeconds(world, 0.95);
    EXPECT_FALSE(panel.ActiveSelf()) << "the panel waits a second";
    // 1.15 s after the win. The panel came up at about 1 s with its body at 0.01, so by now the
    // body has had time to grow.
    gametest::RunSeconds(world, 0.2);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_GT(body.LocalScale().x, 0.01f);
}

TEST(UIManager, NextLevelWithOutAdsLoadsTheLevelSelectScreen) {
    hw::World world;
    world.RegisterScene(BuildIndex::kLevelSelect, {"levels", [](hw::World&) { return true; }});
    world.RegisterScene(BuildIndex::kFirstLevel,
                        {"level1", [](hw::World& w) {
                             w.CreateObject("GameManager").Add<UIManager>();
                             return true;
                         }});
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));
    world.FindByName("GameManager")->Get<UIManager>()->NextLevelWithOutAds();
    EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kFirstLevel)
        << "the scene is left at the end of the frame";
    hw::RunHeadlessFrames(world, 1);
    EXPECT_EQ(world.ActiveSceneIndex(), BuildIndex::kLevelSelect);
    EXPECT_EQ(world.FindByName("GameManager"), nullptr);
}

TEST(AdsFacade, FirstIsSharedAndSurvivesLaterOnesStayInTheirScene) {
    hw::World world;
    world.RegisterScene(BuildIndex::kStart, {"start", [](hw::World& w) {
                                                 w.CreateObject("Ads").Add<MultipleAdsManager>();
                                                 return true;
                                             }});
    world.RegisterScene(BuildIndex::kFirstLevel,
                        {"level", [](hw::World& w) {
                             w.CreateObject("LevelAds").Add<MultipleAdsManager>();
                             return true;
                         }});
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kStart));
    MultipleAdsManager* first = MultipleAdsManager::Instance(world).Get();
    ASSERT_NE(first, nullptr);
    // Loaded twice: the first load brings a second facade, the next one replaces that with a
    // third. Neither may take over the shared instance or end the first one.
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));
    ASSERT_TRUE(world.LoadSceneNow(BuildIndex::kFirstLevel));
    // Compares addresses, so a new facade that had merely taken the old one's place would not
    // pass.
    EXPECT_EQ(MultipleAdsManager::Instance(world).Get(), first);
    EXPECT_EQ(first->Object().Name(), "Ads");
    EXPECT_NE(world.FindByName("LevelAds"), nullptr) << "a later facade is not removed";
}

TEST(AdsFacade, WithoutANetworkInterstitialsGoOnAndRewardedRequestsFallBackAtOnce) {
    hw::World world;
    world.CreateObject("Ads").Add<MultipleAdsManager>();
    int rewards = 0, fallbacks = 0, continued = 0;
    // The first callback is for the reward, the second for when no video can be had. No frame runs
    // before the counts are checked, so both requests must answer within the call.
    MultipleAdsManager::Instance(world)->RewardedAds([&] { ++rewards; }, [&] { ++fallbacks; });
    MultipleAdsManager::Instance(world)->InterstitialAds([&] { ++continued; });
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(fallbacks, 1);
    EXPECT_EQ(continued, 1);
}

}  // namespace

namespace {

TEST(DoorwayLabel, ReadsTheValueTheFormationOrTheStageOfItsDoorway) {
    hw::World world;
    // The return type is spelled out because a lambda's deduced type would drop the reference and
    // try to return the object by value.
    auto doorway = [&](const char* name) -> hw::GameObject& { return world.CreateObject(name); };
    hw::GameObject& grow = doorway("GrowDoorway");
    auto& g = grow.Add<RangeDoorwayScript>();
    // The range type is left at its default here and reads as growing, "+1.5"; the shrinking
    // doorway below must set its own. The whole value 2 is written without decimals.
    g.growVal = 1.5f;
    hw::GameObject& shrink = doorway("ShrinkDoorway");
    auto& s = shrink.Add<RangeDoorwayScript>();
    s.rangeType = rangeType::shrink;
    s.shrinkVal = 2;
    hw::GameObject& circle = doorway("CircleDoorway");
    circle.Add<ArrangementDoorwayScript>().sortType = EggSortType::circle;
    // The first three rows read the doorway's script. The rest have none and are told by name:
    // "HatchDoorway (2)" shows that a copy's number does not matter, and a name that fits nothing
    // gives an empty label.
    const std::pair<hw::GameObject*, const char*> cases[] = {
        {&grow, "+1.5"},
        {&shrink, "-2"},
        {&circle, "CIRCLE"},
        {&doorway("HatchDoorway (2)"), "HATCH"},
        {&doorway("ChickenDoorway"), "CHICKEN"},
        {&doorway("DuckDoorway"), "DUCK"},
        {&doorway("Gate"), ""},
    };
    for (const auto& [object, text] : cases)
        EXPECT_EQ(DoorwayLabelScript::TextFor(*object), text) << object->Name();
}

// Through level 1's run, the doorways' labels, as the frames' interface draws them, show over
// the track but never in the band at the top of the screen where the counters are; the nearest
// doorways are labelled.
TEST(DoorwayLabel, LabelsStayOutOfTheCountersBandAtTheTop) {
    hw::World world;
    ASSERT_TRUE(gametest::StartShippedScene(world, BuildIndex::kFirstLevel));
    std::vector<DoorwayLabelScript*> labels;
    for (hw::GameObject* o : world.Objects())
        if (auto* script = o->Get<DoorwayLabelScript>()) labels.push_back(script);
    // Without labels the loops below would check nothing.
    ASSERT_FALSE(labels.empty());
    int shown = 0;
    std::vector<hw::UiItem> items;
    // Ten seconds of the run at 60 frames a second, checked frame by frame, because the labels
    // move up and down the screen as the track goes by.
    for (int frame = 0; frame < 600; ++frame) {
        hw::RunHeadlessFrames(world, 1);
        for (DoorwayLabelScript* script : labels) {
            hw::UiElementFrame at;
            // Lays the label out and asks it for its items just as a frame's drawing would, so the
            // test judges what is drawn and not the object's own position.
            hw::LayoutFrameOf(script->Object(), at.rect, at.pixelsPerUnit);
            items.clear();
            script->AddUiItems(at, items);
            // A label may add nothing in a frame, and then there is no position to check.
            if (items.empty()) continue;
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0].text, script->text);
            // The item's position is in pixels and the band in canvas units, so it is divided by
            // the canvas scale. At a scale of 2, a pivot at 300 pixels would lie at 150 units.
            const float unit = script->Object().Get<hw::UiRect>()->GetCanvas()->Scale();
            EXPECT_GE(items[0].pivot.y / unit, script->topBand)
                << script->doorway->Name() << " frame " << frame;
            // Counts labels that are practically opaque, one for each label and frame; half-faded
            // ones do not count.
            if (items[0].color.a > 0.99f) ++shown;
        }
    }
    // Keeps the test from passing because the labels were hidden all along: staying out of the
    // band is worth something only if they are seen elsewhere.
    EXPECT_GT(shown, 100);
}

}  // namespace
