// The game's scene conventions as `hatchway lint` reports them, on tiny broken scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Lint.h"
#include "tests/SceneTestSupport.h"

namespace {

// Lints one fixture scene and returns its findings as text, one string each. Duplicates are kept,
// so a finding reported twice would make a comparison fail.
std::vector<std::string> Findings(const std::string& file) {
    // The asset root and the scene path start from the same fixture folder, while the expected
    // lines begin at scenes/ and so do not depend on where that folder lies.
    hw::Assets assets(hw::test::FixtureDir("gamelint"));
    std::vector<std::string> lines;
    for (const auto& e :
         hw::LintSceneFile(hw::test::FixtureDir("gamelint") + "/scenes/" + file, assets))
        lines.push_back(e.Format());
    // Sorting frees the tests from the order in which the lint reports, but the expected lists
    // must then be in byte order. A slash sorts before a colon, so /Player/Member comes before
    // /Player itself. Capitals sort before small letters, so a component name comes before
    // children. A new expected line has to be put in its sorted place, or the comparison fails.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// One mistake can give several findings. Two objects tagged GameManager yield a line on the second
// object, which names the first, and a scene-wide line with the count. The scene-wide line has no
// object path, and so it sorts last, after the lines that start with a slash.
TEST(GameSceneRules, BrokenLevelBreaksEveryConvention) {
    const std::string f = "scenes/broken_level.json: ";
    // The whole list is compared, so an unexpected extra finding fails the test just as a lost one
    // does.
    EXPECT_EQ(
        Findings("broken_level.json"),
        (std::vector<std::string>{
            f + "/Egg: BoxCollider|SphereCollider|CapsuleCollider: an object tagged \"Egg\" "
                "must carry BoxCollider|SphereCollider|CapsuleCollider",
            f + "/Egg: children: an object tagged \"Egg\" needs at least 3 children, has 2",
            f + "/GameManager: tag: a second active object tagged \"GameManager\" (the first "
                "is /Manager)",
            f + "/Manager: RandomObjectScatter: an object tagged \"GameManager\" must carry "
                "RandomObjectScatter",
            f + "/Manager: UIManager: an object tagged \"GameManager\" must carry UIManager",
            f + "/Manager: name: an object tagged \"GameManager\" must be named \"GameManager\"",
            f + "/Player/Member: children: child 0 of the player group is its body, not a member",
            f + "/Player/Stone: components: a flock member carries PickUpObjScript and EggScript",
            f + "/Player: BoxCollider|SphereCollider|CapsuleCollider: an object tagged "
                "\"Player\" must carry BoxCollider|SphereCollider|CapsuleCollider",
            f + "/Player: PlayerMovementScript: an object tagged \"Player\" must carry "
                "PlayerMovementScript",
            f + "/SoundManager: SoundManagerScript.audioSources: entry 0 is not an audio source",
            f + "/SoundManager: SoundManagerScript.audioSources: needs 11 audio sources, has 2",
            f + "/Variants: children: a variant holder needs at least 5 variants, has 4",
            f + "tag: expected one object tagged \"GameManager\", found 2",
        }));
}

// An egg addressed by position must hold its models in their places, not whatever is left there.
TEST(GameSceneRules, EachEggPlaceHoldsItsModel) {
    // Models are found by child index: 0 is the hatchling, 1 the duck and 2 the chicken. Whatever
    // sits at an index is taken for that model, so a missing or misplaced child shows up as a
    // finding on the object that took its place. Under NoChicken that is the holder at index 2.
    const std::string f = "scenes/egg_places.json: ";
    EXPECT_EQ(Findings("egg_places.json"),
              (std::vector<std::string>{
                  f + "/Muddled/Chicken: children: child 2 is the chicken model, but it has no "
                      "MeshRenderer to show",
                  f + "/Muddled/Duck: active: child 1 is the duck model, but it starts shown; a "
                      "model starts hidden",
                  f + "/Muddled/Holder/Band: components: a part of the egg's holder carries an "
                      "Outline",
                  f + "/Muddled/PassEffect: children: child 0 is the hatchling model, but it is "
                      "the egg's pass effect",
                  f + "/NoChicken/Holder: children: child 2 is the chicken model, but it is the "
                      "egg's holder",
              }));
}

// Several of these rules weigh one value against another instead of looking for a missing part: 5
// birds against a field of side 3, or the house's place among the plot's children, where index 2
// and later get switched off. Changing a number in the fixture can therefore change the text or
// remove the finding.
TEST(GameSceneRules, PhaseTwoObjectsKeepTheirConventions) {
    const std::string f = "scenes/broken_phase_two.json: ";
    // The truck has five findings, which sort by the text after its path: the collider rule, then
    // capacity, coins and the missing references, and last its children.
    EXPECT_EQ(
        Findings("broken_phase_two.json"),
        (std::vector<std::string>{
            f + "/Carrier: children: an object tagged \"PlayerChar\" needs at least 5 children, "
                "has 2",
            f + "/Cash/Item: CoinsScript: cash needs an object named CashHolder right under a "
                "canvas to fly to",
            f + "/GameManager: RandomObjectScatter: a field of side 3 cannot take 5 birds",
            f + "/HouseTrigger/Pointer: children: a pointer's arrow is a mesh on child 0 of its "
                "child 0",
            f + "/HouseTrigger: HouseTriggerScript.house: the house would be switched off with "
                "the plot's children from index 2",
            f + "/Truck: BoxCollider|SphereCollider|CapsuleCollider: an object tagged \"Truck\" "
                "must carry BoxCollider|SphereCollider|CapsuleCollider",
            f + "/Truck: TruckCollectorScript.capacity: counts the truck's own children too: the "
                "load plus 1",
            f + "/Truck: TruckCollectorScript.coins: the cash carries a RandomObjectScatter",
            f + "/Truck: TruckCollectorScript: needs its backPack and houseTrigger",
            f + "/Truck: children: a truck has its two own children, has 1",
        }));
}

// Findings land on the object that a UIManager field refers to and name that field, so one panel
// can appear twice. Pause breaks both the child 0 rule and the backdrop rule, Win just the first.
// The carrier's win object is child 4, which is why a carrier needs at least 5 children.
TEST(GameSceneRules, InterfaceChildPlacesHoldWhatTheInterfaceShows) {
    const std::string f = "scenes/interface_places.json: ";
    EXPECT_EQ(Findings("interface_places.json"),
              (std::vector<std::string>{
                  f + "/Canvas/Delivery: UIManager.phase2TaskObj: the delivery counter writes "
                      "into the Text of its child 0",
                  f + "/Canvas/Pause: UIManager.pausePanel: a panel pops up its child 0, an "
                      "interface element (UiRect)",
                  f + "/Canvas/Pause: UIManager.pausePanel: a panel's backdrop is an Image that "
                      "blocks the pointer, or the buttons beneath it can be pressed through it",
                  f + "/Canvas/Win: UIManager.winPanel: a panel pops up its child 0, an interface "
                      "element (UiRect)",
                  f + "/Carrier/Crown: children: child 4 of the carrier shows on a win, but it "
                      "holds the backpack or the capacity glow",
              }));
}

// With the broken level, which reports two managers, this covers both sides of the exactly-one
// rule: none and too many. There is no object to point at, so both lines carry the scene alone.
TEST(GameSceneRules, OnlyLevelsNeedAManagerAndAPlayer) {
    EXPECT_EQ(Findings("empty_level.json"),
              (std::vector<std::string>{
                  "scenes/empty_level.json: tag: expected one object tagged \"GameManager\", "
                  "found 0",
                  "scenes/empty_level.json: tag: expected one object tagged \"Player\", found 0",
              }));
    // The menu goes through the same lint and must give no findings, which would catch the level
    // rules being applied to every scene.
    EXPECT_TRUE(Findings("menu.json").empty());
}

}  // namespace
