// Phase two in small scenes: the cash stack, the carrier and its backpack, the truck, the cash
// items and the house.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameConstants.h"
#include "GameFixtures.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scripts/CoinsScript.h"
#include "Scripts/EggScript.h"
#include "Scripts/GameManager.h"
#include "Scripts/HouseTriggerScript.h"
#include "Scripts/PlayerCharacterScript.h"
#include "Scripts/RandomObjectScatter.h"
#include "Scripts/TruckCollectorScript.h"
#include "Scripts/UIManager.h"
#include "engine/core/Store.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace {

using gametest::Plays;

// The level's manager object in phase two (levelPhase 1), with its interface and panels, the
// sound player and the ads facade.
struct PhaseTwo {
    // The world comes first because members are initialised in order of declaration: managerObj,
    // and the objects of the structs built on this one, are created in it.
    hw::World world;
    hw::GameObject& managerObj = world.CreateObject("GameManager");
    GameManager* manager = nullptr;
    UIManager* ui = nullptr;
    hw::GameObject* gameOver = nullptr;
    hw::GameObject* info = nullptr;

    PhaseTwo() {
        hw::InstallPhysics(world);
        gametest::AddSoundPlayer(world, "Sound");
        world.CreateObject("Ads").Add<MultipleAdsManager>();
        managerObj.SetTag("GameManager");
        manager = &managerObj.Add<GameManager>();
        ui = &managerObj.Add<UIManager>();
        // Sets the phase directly, without NextPhase and its decision, so these tests need no
        // flock and no waiting.
        manager->levelPhase = 1;
        gameOver = &world.CreateObject("GameOverPanel");
        world.CreateObject("PopUp", gameOver);
        gameOver->SetActive(false);
        ui->gameOverPanel = gameOver->Handle();
        info = &world.CreateObject("TextInfo");
        info->SetActive(false);
        manager->textInfo = info->Handle();
    }
    // Fills both places where coins are kept. The manager reads the store when it is created, so
    // writing the store alone would leave its own count behind.
    void SetCoins(int coins) {
        manager->coins = coins;
        world.GetStore().SetInt("Coins", coins);
    }
};

// --- the cash stack --------------------------------------------------------------------------

TEST(ScatterCoins, SendsTheItemsOneAfterAnotherOntoAFiveByFiveStack) {
    PhaseTwo s;
    hw::GameObject& cash = s.world.CreateObject("Cash");
    auto& scatter = cash.Add<RandomObjectScatter>();
    scatter.jumpPower = 1;
    scatter.jumpDuration = 0.1f;
    hw::GameObject& stack = s.world.CreateObject("CashStack");
    stack.SetPosition({10, 2, 30});
    scatter.targetPos = stack.Handle();
    // Two full layers of 25 and two items more, so that the stack also begins a third layer.
    constexpr int kItems = 52;
    for (int i = 0; i < kItems; ++i) s.world.CreateObject("Item" + std::to_string(i), &cash);
    scatter.StartRoutine(scatter.ScatterCoins());

    // A frame is 1/60 s. Frame 15 reaches 0.25 s, when the first item goes, and frame 24 reaches
    // 0.4 s, which is 0.25 + 0.15, for the second.
    hw::RunHeadlessFrames(s.world, 14);  // 0.233 s
    EXPECT_EQ(stack.ChildCount(), 0) << "the first item waits 0.25 s";
    hw::RunHeadlessFrames(s.world, 1);
    EXPECT_EQ(stack.ChildCount(), 1);
    hw::RunHeadlessFrames(s.world, 8);  // 0.383 s
    EXPECT_EQ(stack.ChildCount(), 1);
    hw::RunHeadlessFrames(s.world, 1);
    EXPECT_EQ(stack.ChildCount(), 2) << "then one every 0.15 s";
    // The 50 items still to go need 50 x 0.15 = 7.5 s. Running 7.8 s leaves 0.3 s for the last
    // jump of 0.1 s to land.
    gametest::RunSeconds(s.world, 0.15 * kItems);
    ASSERT_EQ(stack.ChildCount(), kItems);
    EXPECT_EQ(cash.ChildCount(), 0);

    // Item k lies in column k % 5, row k / 5 % 5 and layer k / 25. For k = 31 that gives column 1,
    // row 1 and layer 1.
    struct Slot {
        int k, column, row, layer;
    };
    for (const Slot& slot : std::vector<Slot>{{0, 0, 0, 0},
                                              {4, 4, 0, 0},
                                              {5, 0, 1, 0},
                                              {12, 2, 2, 0},
                                              {24, 4, 4, 0},
                                              {25, 0, 0, 1},
                                              {31, 1, 1, 1},
                                              {50, 0, 0, 2},
                                              {51, 1, 0, 2}}) {
        // Items become children of the stack in the order they are sent, so the child index is the
        // item number. Columns go up in x by 0.5, layers up in y by 0.25 and rows down in z by 1:
        // item 31 rests at (10.5, 2.25, 29).
        const hw::Vec3 p = stack.Child(slot.k)->Position();
        EXPECT_FLOAT_EQ(p.x, 10 + 0.5f * static_cast<float>(slot.column)) << "item " << slot.k;
        EXPECT_FLOAT_EQ(p.y, 2 + 0.25f * static_cast<float>(slot.layer)) << "item " << slot.k;
        EXPECT_FLOAT_EQ(p.z, 30 - static_cast<float>(slot.row)) << "item " << slot.k;
    }
}

TEST(ScatterCoins, SendsNothingOutsidePhaseTwoOrWithoutItems) {
    for (bool withItems : {false, true}) {
        PhaseTwo s;
        // Each run breaks one condition and keeps the other: first the right phase without items,
        // then an item in the wrong phase.
        s.manager->levelPhase = withItems ? 2 : 1;
        hw::GameObject& cash = s.world.CreateObject("Cash");
        auto& scatter = cash.Add<RandomObjectScatter>();
        hw::GameObject& stack = s.world.CreateObject("CashStack");
        scatter.targetPos = stack.Handle();
        if (withItems) s.world.CreateObject("Item", &cash);
        // The handle is kept so the test can tell a routine that has ended from one that is still
        // waiting to send something.
        const hw::RoutineHandle routine = scatter.StartRoutine(scatter.ScatterCoins());
        gametest::RunSeconds(s.world, 0.3);
        EXPECT_FALSE(routine.IsRunning()) << "it ends after 0.25 s";
        EXPECT_EQ(stack.ChildCount(), 0);
    }
}

// --- the carrier -----------------------------------------------------------------------------

// The carrier tagged "PlayerChar" at the origin with its backpack anchor, warning and effect,
// and chickens that can be put on it.
struct Carrier : PhaseTwo {
    hw::GameObject& obj = world.CreateObject("Carrier");
    hw::GameObject& anchor = world.CreateObject("BackPackPos", &obj);
    hw::GameObject& warning = world.CreateObject("CapacityWarning");
    hw::GameObject& effect = world.CreateObject("CapacityVFX");
    hw::GameObject& stick = world.CreateObject("Joystick");
    PlayerCharacterScript* script = nullptr;
    hw::RigidBody* body = nullptr;

    // The carrier is switched off while its script gets its references and goes on again as the
    // last step, so that the script begins with everything in place. The joystick starts hidden,
    // because showing it is the script's job.
    explicit Carrier(int childLimit) {
        world.CreateObject("Back", &warning);
        // The label is child 1 of the warning and starts hidden on its own, so a test can tell
        // whether the script shows it besides the warning itself.
        world.CreateObject("Label", &warning).SetActive(false);
        warning.SetActive(false);
        effect.SetActive(false);
        stick.SetActive(false);
        obj.SetTag("PlayerChar");
        anchor.SetLocalPosition({0, 1, -0.5f});
        obj.Add<hw::SphereCollider>().radius = 0.4f;
        body = &obj.Add<hw::RigidBody>();
        // The scene has no floor, so gravity would pull the carrier away from the birds.
        body->useGravity = false;
        obj.Add<hw::Animator>();
        obj.SetActive(false);
        script = &obj.Add<PlayerCharacterScript>();
        script->childLimit = childLimit;
        script->capacityWarning = warning.Handle();
        script->capacityVFX = effect.Handle();
        script->backPackPos = anchor.Handle();
        script->joystick = stick.Add<hw::Joystick>().Handle<hw::Joystick>();
        script->characterAnimator = obj.GetRef<hw::Animator>();
        script->gameManager = managerObj.GetRef<GameManager>();
        obj.SetActive(true);  // phase two begins
    }
    // Puts a grown bird on the field, a duck if chicken is false; both kinds carry the tag "Egg".
    // Its trigger of radius 0.45 meets the carrier's sphere of 0.4 when the centres are less than
    // 0.85 apart, so birds placed within 0.3 of the origin touch it from the first physics step.
    hw::GameObject& Bird(const std::string& name, hw::Vec3 at, bool chicken = true) {
        hw::GameObject& bird = world.CreateObject(name);
        bird.SetTag("Egg");
        bird.SetPosition(at);
        auto& collider = bird.Add<hw::SphereCollider>();
        collider.isTrigger = true;
        collider.radius = 0.45f;
        auto& egg = bird.Add<EggScript>();
        egg.isHatched = true;
        egg.isChicken = chicken;
        egg.isDuck = !chicken;
        return bird;
    }
};

TEST(PlayerCharacterScript, ShowsTheJoystickAndWalksAtFullSpeedWhereverTheStickPoints) {
    Carrier c(3);
    EXPECT_TRUE(c.stick.ActiveSelf()) << "the joystick shows with the carrier";
    c.world.Input().joystickScripted = true;
    // Were the speed scaled by the push, the carrier would cover about 0.3 units in this second.
    // Reaching 5 shows that the stick gives nothing but the direction.
    c.world.Input().joystick = {0.06f, 0};  // only slightly pushed
    gametest::RunSeconds(c.world, 1);
    EXPECT_NEAR(c.obj.Position().x, 5.0f, 0.11f) << "5 units a second";
    EXPECT_NEAR(c.obj.Position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(c.obj.EulerAngles().y, 90.0f, 1.0f) << "turned towards where it walks";

    c.world.Input().joystick = {0, 0};
    const hw::Vec3 stopped = c.obj.Position();
    gametest::RunSeconds(c.world, 0.2);
    // Exact equality is meant: no speed may be left over from the walk, not even for a single
    // step.
    EXPECT_EQ(c.obj.Position(), stopped) << "a centred stick does not move it";
}

TEST(PlayerCharacterScript, RunsWithTheFingerAndStopsSlidingWhenItLifts) {
    Carrier c(3);
    auto* animator = c.obj.Get<hw::Animator>();
    c.world.Input().pointer.held = true;
    gametest::RunSeconds(c.world, 0.1);
    EXPECT_TRUE(c.script->isHolding);
    EXPECT_TRUE(animator->GetBool("isRunning")) << "with the stick centred too";
    // The motion is given by hand, since a centred stick causes none. No frame runs before the
    // finger lifts, so the zero velocities below come from the lift.
    c.body->SetVelocity({3, 0, 0});
    c.body->SetAngularVelocity({0, 1, 0});
    c.world.Input().pointer.held = false;
    gametest::RunSeconds(c.world, 0.05);
    EXPECT_FALSE(c.script->isHolding);
    EXPECT_FALSE(animator->GetBool("isRunning"));
    EXPECT_EQ(c.body->Velocity(), hw::Vec3(0));
    EXPECT_EQ(c.body->AngularVelocity(), hw::Vec3(0));
}

TEST(PlayerCharacterScript, PicksBirdsUpToItsCapacityAndWarnsWhenFull) {
    Carrier c(3);
    hw::GameObject& egg = c.Bird("Egg", {0, 0, 0.2f});
    // Bird makes grown birds, so both flags are cleared to turn this one back into an unhatched
    // egg. It lies within reach, which means that its state, not its distance, keeps it on the
    // field.
    egg.Get<EggScript>()->isChicken = false;  // a hatchling stays where it is
    egg.Get<EggScript>()->isHatched = false;
    std::vector<hw::GameObject*> birds;
    for (int i = 0; i < 4; ++i)
        birds.push_back(
            &c.Bird("Bird" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0}, i % 2 == 0));
    // One bird carries a rigid body of its own, to check that it is removed when the jump ends.
    // The others have none and must be carried just the same.
    birds[0]->Add<hw::RigidBody>().isKinematic = true;
    hw::RunHeadlessFrames(c.world, 2);  // the first physics step

    EXPECT_EQ(c.anchor.ChildCount(), 3) << "a duck is taken as well as a chicken";
    EXPECT_EQ(birds[3]->Parent(), nullptr) << "the fourth is left on the field";
    EXPECT_NE(birds[3]->Get<hw::Collider>(), nullptr);
    EXPECT_EQ(egg.Parent(), nullptr);
    // The backpack counts a bird as soon as it becomes a child of the anchor, not when it lands.
    // Counting landings would let a fourth bird in while three are in the air.
    EXPECT_TRUE(c.warning.ActiveSelf()) << "full as the third bird starts its jump";
    EXPECT_TRUE(c.warning.Child(1)->ActiveSelf());
    // A taken bird loses its collider at once, so it cannot touch the carrier again while it jumps
    // or rides along.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(birds[static_cast<size_t>(i)]->Get<hw::Collider>(), nullptr);

    // The carrier walks on while the birds jump; they end on their places above the anchor.
    c.world.Input().joystickScripted = true;
    c.world.Input().joystick = {0, 1};
    gametest::RunSeconds(c.world, 0.6);
    // The anchor is 1 above the carrier and this bird's place is the lowest, so it ends at height
    // 1. A height above 2 has to come from the arc of the jump.
    EXPECT_GT(birds[0]->Position().y, 2.0f) << "mid-arc";
    gametest::RunSeconds(c.world, 0.6);
    c.world.Input().joystick = {0, 0};
    for (int i = 0; i < 3; ++i) {
        // Local positions are compared because the carrier has walked on for over a second. A jump
        // aimed at the anchor's old place would end several units behind in z.
        const hw::Vec3 local = birds[static_cast<size_t>(i)]->LocalPosition();
        EXPECT_NEAR(local.x, 0, 1e-3f);
        EXPECT_NEAR(local.z, 0, 1e-3f);
        EXPECT_NEAR(local.y, static_cast<float>(i), 0.35f) << "one unit apart";
    }
    EXPECT_EQ(birds[0]->Get<hw::RigidBody>(), nullptr) << "its rigid body goes once it lands";
}

TEST(PlayerCharacterScript, AddCapacityBuysThreePlacesForTenCoinsOrAsksForAnAdvert) {
    // The price itself and one coin less, to check both sides of the limit.
    for (int coins : {10, 9}) {
        Carrier c(1);
        c.SetCoins(coins);
        // With room for one, a single bird fills the backpack and brings up the warning.
        c.Bird("Bird", {0, 0, 0});
        hw::RunHeadlessFrames(c.world, 2);
        ASSERT_TRUE(c.warning.ActiveSelf());

        c.script->AddCapacity();
        hw::RunHeadlessFrames(c.world, 1);
        if (coins == 10) {
            EXPECT_EQ(c.manager->coins, 0);
            EXPECT_EQ(c.world.GetStore().GetInt("Coins"), 0) << "stored at once";
            // The three places are added to the present limit: 1 + 3 = 4.
            EXPECT_EQ(c.script->childLimit, 4);
            EXPECT_FALSE(c.warning.ActiveSelf()) << "room again on the next frame";
            EXPECT_TRUE(c.effect.ActiveSelf());
            gametest::RunSeconds(c.world, 0.55);
            EXPECT_FALSE(c.effect.ActiveSelf()) << "the effect shows for 0.5 s";
        } else {
            // Without an ad network the fallback runs: the information message.
            EXPECT_EQ(c.manager->coins, 9);
            EXPECT_EQ(c.world.GetStore().GetInt("Coins"), 9);
            EXPECT_EQ(c.script->childLimit, 1);
            EXPECT_TRUE(c.warning.ActiveSelf());
            EXPECT_TRUE(c.info->ActiveSelf());
        }
    }
}

TEST(PlayerCharacterScript, ABirdItStandsOnWhileFullIsTakenOnceThereIsRoom) {
    // The carrier stands still on a fourth bird with a full backpack, then buys places: the
    // bird is taken without stepping off it and back.
    Carrier c(3);
    c.SetCoins(10);
    for (int i = 0; i < 4; ++i)
        c.Bird("Bird" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
    hw::RunHeadlessFrames(c.world, 2);
    ASSERT_EQ(c.anchor.ChildCount(), 3);
    hw::GameObject* left = c.world.FindByName("Bird3");
    ASSERT_EQ(left->Parent(), nullptr);

    // Half a second of standing still gives many physics steps of unbroken contact, none of which
    // may take the bird while the limit is 3.
    gametest::RunSeconds(c.world, 0.5);
    EXPECT_EQ(left->Parent(), nullptr) << "still full";
    c.script->AddCapacity();
    // The limit is now 3 + 3 = 6. The carrier has not moved, so no new contact begins, and the
    // bird has to be taken because the old one goes on.
    gametest::RunSeconds(c.world, 0.1);
    EXPECT_EQ(left->Parent(), &c.anchor);
    EXPECT_EQ(c.anchor.ChildCount(), 4);
}

// --- the truck -------------------------------------------------------------------------------

// A truck at (10, 1, 50) with its two own children, a grid of 2 x 2 per layer and room for
// `birds`; its cash object holds three items; the backpack is a plain anchor.
struct Truck : PhaseTwo {
    hw::GameObject& obj = world.CreateObject("Truck");
    hw::GameObject& backPack = world.CreateObject("BackPackPos");
    hw::GameObject& cash = world.CreateObject("Cash");
    hw::GameObject& stack = world.CreateObject("CashStack");
    hw::GameObject& house = world.CreateObject("HouseTrigger");
    hw::GameObject& carrier = world.CreateObject("Carrier");
    hw::Collider* carrierCollider = nullptr;
    TruckCollectorScript* script = nullptr;

    explicit Truck(int birds) {
        obj.SetTag("Truck");
        obj.SetPosition({10, 1, 50});
        world.CreateObject("Cab", &obj);
        world.CreateObject("Bed", &obj);
        auto& scatter = cash.Add<RandomObjectScatter>();
        scatter.jumpDuration = 0.1f;
        scatter.targetPos = stack.Handle();
        for (int i = 0; i < 3; ++i) world.CreateObject("Item" + std::to_string(i), &cash);
        // The cash and the house trigger start hidden, because the truck is to switch them on: the
        // cash when it is full, the trigger after it has left.
        cash.SetActive(false);
        house.SetActive(false);
        carrier.SetTag("PlayerChar");
        carrierCollider = &carrier.Add<hw::SphereCollider>();
        script = &obj.Add<TruckCollectorScript>();
        script->maxCols = 2;
        script->maxRows = 2;
        // The capacity is compared with the truck's child count, which includes the cab and the
        // bed. Room for 4 birds is therefore a capacity of 6.
        script->capacity = birds + 2;
        script->backPack = backPack.Handle();
        script->coins = cash.Handle();
        script->houseTrigger = house.Handle();
    }
    // Hangs n new birds on the backpack in order, so the last one returned is its top and the
    // first to be unloaded.
    std::vector<hw::GameObject*> Load(int n) {
        std::vector<hw::GameObject*> birds;
        for (int i = 0; i < n; ++i)
            birds.push_back(&world.CreateObject("Bird" + std::to_string(i), &backPack));
        return birds;
    }
    // Calls the handler directly, so a bump happens exactly when the test wants it and needs no
    // real contact in the physics world.
    void Bump() { script->OnCollisionEnter(*carrierCollider); }
};

TEST(TruckCollectorScript, LaysItsLoadColumnsAlongXRowsAlongMinusZLayersUp) {
    Truck t(10);
    t.script->maxCols = 3;
    // Each call to GetNextPos moves on to the next place, starting at the truck's own position.
    // Three columns by two rows fill a layer with six places, so the seventh call returns to the
    // first column and row one unit higher.
    const std::vector<hw::Vec3> places = {{10, 1, 50}, {11, 1, 50}, {12, 1, 50}, {10, 1, 49},
                                          {11, 1, 49}, {12, 1, 49}, {10, 2, 50}};
    for (const hw::Vec3& expected : places) EXPECT_EQ(t.script->GetNextPos(), expected);
}

TEST(TruckCollectorScript, FilledInTwoBumpsItLeavesOnceWhateverBumpsItAfterwards) {
    Truck t(4);
    const std::vector<hw::GameObject*> first = t.Load(3);
    t.Bump();
    EXPECT_EQ(t.obj.ChildCount(), 5) << "the three birds move over at once";
    EXPECT_EQ(first[2]->Parent(), &t.obj);
    t.Bump();  // within the same second: ignored
    gametest::RunSeconds(t.world, 1.05);
    EXPECT_EQ(first[2]->Position(), hw::Vec3(10, 1, 50)) << "the top bird took the first place";
    // Unloading runs from the top down: bird 2 takes the first place, bird 1 the second at x = 11,
    // and bird 0 the third, which opens the next row because there are two columns.
    EXPECT_EQ(first[0]->Position(), hw::Vec3(10, 1, 49));
    EXPECT_FALSE(t.cash.ActiveSelf()) << "not full yet";

    const std::vector<hw::GameObject*> second = t.Load(2);
    t.Bump();
    // The truck holds 2 + 3 = 5 children and its capacity is 6, so one of the two new birds fits.
    EXPECT_EQ(t.obj.ChildCount(), 6);
    EXPECT_EQ(second[1]->Parent(), &t.obj) << "the last to arrive leaves first";
    EXPECT_EQ(second[0]->Parent(), &t.backPack) << "no room for the other";
    gametest::RunSeconds(t.world, 1.0);
    ASSERT_TRUE(t.cash.ActiveSelf()) << "full: the cash shows";

    // One second after filling the carrier bumps the full truck again, and again later.
    gametest::RunSeconds(t.world, 1.0);
    // Counted from the bump that filled the truck, this one comes at 2 s and the next at 3.1 s.
    // Neither may take a bird, start a second departure or release the cash again.
    t.Bump();
    EXPECT_EQ(second[0]->Parent(), &t.backPack);
    EXPECT_FALSE(t.script->isStocking) << "a full truck starts no unloading";
    gametest::RunSeconds(t.world, 1.1);
    t.Bump();
    EXPECT_EQ(Plays(t.world, Sfx::kTruckLeaves), 1) << "it drives off 2 s after filling";
    // The truck left at about 3 s on that count, so the house trigger is due at 5 s; the checks
    // fall at 4.9 s and 5.1 s.
    gametest::RunSeconds(t.world, 1.8);
    EXPECT_FALSE(t.house.ActiveSelf());
    gametest::RunSeconds(t.world, 0.2);
    EXPECT_TRUE(t.house.ActiveSelf()) << "the house trigger 2 s after leaving";
    gametest::RunSeconds(t.world, 5);

    // From z = 50 to 100. A second drive started by the later bumps would have carried it further.
    EXPECT_FLOAT_EQ(t.obj.Position().z, 100) << "one drive of 50 units";
    EXPECT_EQ(Plays(t.world, Sfx::kTruckLeaves), 1);
    EXPECT_EQ(Plays(t.world, Sfx::kCashRelease), 1) << "one release of the cash";
    ASSERT_EQ(t.stack.ChildCount(), 3) << "each item sent once";
    // Three items fit into the first row of five, so they differ in x alone: 0, 0.5 and 1.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t.stack.Child(k)->Position(), hw::Vec3(0.5f * static_cast<float>(k), 0, 0));
}

// --- the cash items --------------------------------------------------------------------------

TEST(CoinsScript, TouchedOnceByTheCarrierItAddsACoinAndSendsItsSymbolToTheCounter) {
    PhaseTwo s;
    hw::GameObject& cameraObj = s.world.CreateObject("Main Camera");
    cameraObj.SetTag("MainCamera");
    cameraObj.Add<hw::Camera>();
    hw::GameObject& canvas = s.world.CreateObject("Canvas");
    canvas.Add<hw::Canvas>();
    hw::GameObject& holder = s.world.CreateObject("CashHolder", &canvas);
    auto& holderRect = holder.Add<hw::UiRect>();
    // With anchors and pivot at 0 the counter's position is its minimum corner. The pivot is thus
    // clearly apart from the centre, and the end of the flight can be told from a flight to the
    // centre.
    holderRect.anchorMin = holderRect.anchorMax = holderRect.pivot = {0, 0};
    holderRect.position = {20, 20};
    holderRect.size = {56, 56};

    hw::GameObject& item = s.world.CreateObject("Cash");
    item.SetPosition({1, 0, 10});  // in front of the camera
    auto& bundle = item.Add<hw::MeshRenderer>();
    hw::GameObject& symbol = s.world.CreateObject("CashSymbol", &item);
    // The symbol is tiny while it belongs to the item in the world. Under the canvas its scale
    // must become 1, or it would hardly be seen.
    symbol.SetLocalScale(hw::Vec3(0.01f));
    symbol.Add<hw::UiRect>().size = {48, 48};
    symbol.SetActive(false);
    auto& script = item.Add<CoinsScript>();
    script.cashEffectUI = symbol.Handle();
    hw::GameObject& carrier = s.world.CreateObject("Carrier");
    carrier.SetTag("PlayerChar");
    auto& carrierCollider = carrier.Add<hw::SphereCollider>();
    hw::GameObject& other = s.world.CreateObject("Bird");
    auto& otherCollider = other.Add<hw::SphereCollider>();

    // Something without the carrier's tag enters first. It still makes the script find the
    // counter, but it must not earn a coin.
    script.OnTriggerEnter(otherCollider);
    EXPECT_EQ(script.cashTarget.Get(), &holder) << "looked up on every entry";
    EXPECT_EQ(s.manager->coins, 0) << "only the carrier picks cash up";

    // Read before the touch, because the touch moves the symbol under the canvas and its world
    // position is lost.
    const hw::Vec3 seen = hw::Camera::Main(s.world)->WorldToScreenPoint(symbol.Position());
    script.OnTriggerEnter(carrierCollider);
    // A second entry straight after the first, with no frame between them, must add neither a coin
    // nor a sound.
    script.OnTriggerEnter(carrierCollider);
    EXPECT_EQ(s.manager->coins, 1);
    EXPECT_EQ(s.world.GetStore().GetInt("Coins"), 1);
    EXPECT_EQ(Plays(s.world, Sfx::kCashPickUp), 1);
    // The item stays in the scene with its renderer off. The House fixture below uses the same
    // state to stand for cash that has been picked up.
    EXPECT_FALSE(bundle.enabled);
    ASSERT_EQ(symbol.Parent(), &canvas);
    EXPECT_TRUE(symbol.ActiveSelf());
    EXPECT_FLOAT_EQ(symbol.LocalScale().x, 1.0f);
    const hw::ScreenRect start = symbol.Get<hw::UiRect>()->Rect();
    EXPECT_NEAR(start.Center().x, seen.x, 0.01f) << "it starts where the item was seen";
    EXPECT_NEAR(start.Center().y, seen.y, 0.01f);

    cameraObj.SetPosition({5, 3, -2});  // the flight runs in the overlay's own space
    gametest::RunSeconds(s.world, 0.95);
    EXPECT_TRUE(symbol.ActiveSelf());
    gametest::RunSeconds(s.world, 0.1);
    EXPECT_FALSE(symbol.ActiveSelf()) << "it flies for 1 s";
    const hw::ScreenRect end = symbol.Get<hw::UiRect>()->Rect();
    const hw::ScreenRect icon = holderRect.Rect();
    // The symbol's centre lands on the pivot at (20, 20). The middle of the 56 x 56 counter would
    // be 28 units further along each axis.
    EXPECT_NEAR(end.Center().x, icon.min.x, 0.01f) << "ends on the counter's pivot";
    EXPECT_NEAR(end.Center().y, icon.min.y, 0.01f);
}

// --- the house -------------------------------------------------------------------------------

// The house trigger at the origin with the carrier standing inside it, a house to pop up, a
// price label, the cash stack (with `cashLying` items still showing) and the coins.
struct House : PhaseTwo {
    hw::GameObject& trigger = world.CreateObject("HouseTrigger");
    hw::GameObject& houseModel = world.CreateObject("House");
    hw::GameObject& stack = world.CreateObject("CashStack");
    hw::GameObject& carrier = world.CreateObject("Carrier");
    hw::Text* label = nullptr;
    HouseTriggerScript* script = nullptr;
    int stays = 0;
    std::vector<int> paidAt;  // the stays at which a coin was paid
    int popUpAt = -1;
    hw::Vec3 popUpScale{0};  // the house's scale on that step

    House(int price, int coins, int progress, int cashLying) {
        SetCoins(coins);
        // The progress has to be stored before the trigger is switched on, because the script then
        // takes it off the price.
        world.GetStore().SetInt("HouseTriggerProgress", progress);
        for (int i = 0; i < 3; ++i) world.CreateObject("Cash", &stack).Add<hw::MeshRenderer>();
        // Switches off the first items so that cashLying of the three still show: with cashLying
        // 1, children 0 and 1 are off and child 2 is on.
        for (int i = 0; i < 3 - cashLying; ++i)
            stack.Child(i)->Get<hw::MeshRenderer>()->enabled = false;
        houseModel.SetLocalScale({2, 1, 3});  // a scale of its own along each axis
        houseModel.SetActive(false);
        hw::GameObject& labelObj = world.CreateObject("Price");
        label = &labelObj.Add<hw::Text>();
        for (const char* name : {"Pointer", "PriceCanvas", "Pad", "Frame"})
            world.CreateObject(name, &trigger);
        carrier.SetTag("PlayerChar");
        carrier.Add<hw::SphereCollider>().radius = 0.4f;
        carrier.Add<hw::RigidBody>().isKinematic = true;
        // The trigger stays off until the script has its price and references. The probe is added
        // after the script so that it sees the amount once the script has handled the same step.
        trigger.SetActive(false);
        auto& box = trigger.Add<hw::BoxCollider>();
        box.isTrigger = true;
        box.size = {3, 2, 3};
        script = &trigger.Add<HouseTriggerScript>();
        script->cashAmount = price;
        // A physics step is 0.02 s: 12 steps make 0.24 s, which is too short, and 13 make 0.26 s.
        // This is where the rhythm of 13 stays per coin comes from.
        script->cashDelay = 0.25f;
        script->cashText = labelObj.GetRef<hw::Text>();
        script->house = houseModel.Handle();
        script->cashHolder = stack.Handle();
        trigger.Add<StayProbe>().house = this;
        trigger.SetActive(true);  // the truck switches it on
    }
    // Counts the stays after the house's own step has run.
    struct StayProbe : hw::Component {
        House* house = nullptr;
        void OnTriggerStay(hw::Collider&) override { house->Record(); }
    };
    // The starting value means that no amount has been seen yet, so the first stay has nothing to
    // compare with. A test that must catch a payment on that stay sets the price here beforehand.
    int lastAmount = -1000;
    // Recognises a payment by a drop in cashAmount since the last stay, and keeps the number of
    // that stay. The pop-up is noted once, on the first stay that finds the house active, together
    // with its scale before it can grow.
    void Record() {
        ++stays;
        if (lastAmount != -1000 && script->cashAmount < lastAmount) paidAt.push_back(stays);
        lastAmount = script->cashAmount;
        if (popUpAt < 0 && houseModel.ActiveSelf()) {
            popUpAt = stays;
            popUpScale = houseModel.LocalScale();
        }
    }
    // Here n is the total number of stays since the start, not a number to add. A frame of 1/60 s
    // is shorter than a step of 0.02 s, so a frame holds at most one step and the count stops
    // exactly at n. The carrier must remain in the trigger, or the loop has nothing to end it.
    void RunStays(int n) {
        while (stays < n) hw::RunHeadlessFrames(world, 1);
    }
    int Progress() { return world.GetStore().GetInt("HouseTriggerProgress"); }
};

TEST(HouseTriggerScript, PaysACoinEveryThirteenStepsAndPopsUpOnTheThirdOfThree) {
    House h(3, 5, 0, 0);
    EXPECT_EQ(h.label->text, "3");
    h.lastAmount = 3;
    h.RunStays(39);
    EXPECT_EQ(h.paidAt, (std::vector<int>{13, 26, 39})) << "0.26 s a coin";
    EXPECT_EQ(h.manager->coins, 2);
    EXPECT_EQ(h.world.GetStore().GetInt("Coins"), 2);
    EXPECT_EQ(h.label->text, "0");
    EXPECT_EQ(h.popUpAt, 39) << "on the step of the third payment";
    EXPECT_EQ(h.Progress(), 0) << "a paid house sets the progress back to 0";
    EXPECT_EQ(h.popUpScale, hw::Vec3(2, 1, 3) * 0.1f) << "it grows from a tenth of its scale";
    EXPECT_TRUE(h.trigger.Child(1)->ActiveSelf());
    EXPECT_FALSE(h.trigger.Child(2)->ActiveSelf()) << "the plot's parts from child 2 go";
    EXPECT_FALSE(h.trigger.Child(3)->ActiveSelf());
    EXPECT_TRUE(h.script->winnerCalled);

    // The clock is read in the frame of the pop-up. The win is due 2.5 s later, so the sound is
    // checked just past 2.45 s and again 0.1 s after that.
    const hw::Micros won = h.world.Time().Now();
    while (h.world.Time().Now() < won + hw::ToMicros(2.45)) hw::RunHeadlessFrames(h.world, 1);
    EXPECT_EQ(Plays(h.world, Sfx::kWin), 0);
    EXPECT_EQ(h.houseModel.LocalScale(), hw::Vec3(2, 1, 3)) << "popped up in 1 s, to its own scale";
    gametest::RunSeconds(h.world, 0.1);
    EXPECT_EQ(Plays(h.world, Sfx::kWin), 1) << "GameWin 2.5 s after the pop-up";
    // The carrier has stood in the trigger all this time with 2 coins left, so a script that went
    // on charging would show here.
    EXPECT_EQ(h.manager->coins, 2) << "no more payments";
}

TEST(HouseTriggerScript, LosesOnlyWhenNoCoinsAndNoCashAreLeft) {
    {
        SCOPED_TRACE("2 coins against a price of 5, no cash left");
        House h(5, 2, 0, 0);
        h.lastAmount = 5;
        // Both coins are gone at stay 26, with 3 of the price still to pay. As no cash lies on the
        // stack, nothing more can come in, and the loss is scheduled on that same step.
        h.RunStays(26);
        EXPECT_EQ(h.paidAt, (std::vector<int>{13, 26}));
        EXPECT_EQ(h.label->text, "3");
        EXPECT_TRUE(h.script->winnerCalled) << "the loss is scheduled on the second payment";
        gametest::RunSeconds(h.world, 2.45);
        EXPECT_FALSE(h.gameOver->ActiveSelf());
        gametest::RunSeconds(h.world, 0.1);
        EXPECT_TRUE(h.gameOver->ActiveSelf());
        EXPECT_EQ(Plays(h.world, Sfx::kLose), 1);
        EXPECT_FALSE(h.houseModel.ActiveSelf());
    }
    {
        SCOPED_TRACE("0 coins with cash still lying");
        // One item still shows on the stack, so the carrier may yet earn a coin and the empty
        // purse alone does not lose.
        House h(5, 0, 0, 1);
        h.RunStays(100);
        EXPECT_EQ(h.script->cashAmount, 5);
        EXPECT_FALSE(h.script->winnerCalled);
        // 100 steps of 0.02 s. The timer runs on without a payment and is not set back, so it is
        // far beyond the delay of 0.25 s when the coin arrives.
        EXPECT_NEAR(h.script->cashTimer, 2.0f, 0.03f) << "only the timer grows";
        h.SetCoins(1);  // a coin picked up meanwhile is paid on the next step
        h.RunStays(101);
        EXPECT_EQ(h.script->cashAmount, 4);
    }
}

TEST(HouseTriggerScript, PaymentsOfALostAttemptCountOnTheNextAndAPaidHouseIsWonAtOnce) {
    hw::MemoryStore carried;
    {
        SCOPED_TRACE("4 paid of 10, then lost");
        House h(10, 4, 0, 0);
        // Four coins take 4 x 13 = 52 stays, so 60 are enough to pay them all. The loss keeps the
        // progress at 4, unlike a win, which sets it back to 0.
        h.RunStays(60);
        EXPECT_EQ(h.script->cashAmount, 6);
        EXPECT_EQ(h.Progress(), 4);
        EXPECT_TRUE(h.script->winnerCalled);
        // Each House has a world and a store of its own, so the progress is carried over by hand
        // to stand for one store kept between attempts.
        carried.SetInt("HouseTriggerProgress", h.Progress());
    }
    {
        SCOPED_TRACE("the retry");
        House h(10, 0, carried.GetInt("HouseTriggerProgress"), 1);
        EXPECT_EQ(h.script->cashAmount, 6);
        EXPECT_EQ(h.label->text, "6");
    }
    {
        SCOPED_TRACE("a stored progress as large as the price");
        // A progress of 12 exceeds the price of 10. The amount left is held at 0 and does not
        // become -2.
        House h(10, 3, 12, 1);
        EXPECT_EQ(h.script->cashAmount, 0);
        EXPECT_EQ(h.label->text, "0");
        // Nothing is left to pay, so the house is won on the first stay, without waiting for the
        // 13 stays a payment takes.
        h.RunStays(1);
        EXPECT_EQ(h.popUpAt, 1) << "the first step inside wins it";
        EXPECT_EQ(h.Progress(), 0);
        EXPECT_EQ(h.manager->coins, 3) << "and takes no coin";
        gametest::RunSeconds(h.world, 2.6);
        EXPECT_EQ(Plays(h.world, Sfx::kWin), 1);
    }
    {
        SCOPED_TRACE("a stored progress below zero, as a damaged file reads");
        // The lowest int, for which price minus progress would overflow. It counts as 0, and the
        // first payment then stores 1 and does not add to the damaged value.
        House h(10, 3, -2147483647 - 1, 1);
        EXPECT_EQ(h.script->cashAmount, 10) << "nothing was paid";
        h.RunStays(13);
        EXPECT_EQ(h.Progress(), 1);
    }
}

}  // namespace
