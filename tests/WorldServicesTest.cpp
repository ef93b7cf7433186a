// State kept by a world, not by the process: materials, shown-component lists and level
// databases; and the class-wide instance rule, one place per world.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/ClassInstance.h"
#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LevelDatabase.h"

namespace hw {
namespace {

TEST(WorldServices, TwoWorldsShareNoMaterialsShownListsOrLevelDatabases) {
    // Held in optionals so that b can be destroyed partway through while a lives on and can still
    // be checked.
    std::optional<World> a(std::in_place), b(std::in_place);
    MaterialLibrary::Of(*a).Set("red", {Vec4(1, 0, 0, 1)});
    EXPECT_EQ(MaterialLibrary::Of(*b).Find("red"), nullptr);
    // The same name goes into both libraries with different reds, 1 in a and 0.5 in b, so a shared
    // table would show up as a changing to 0.5.
    MaterialLibrary::Of(*b).Set("red", {Vec4(0.5f, 0, 0, 1)});
    EXPECT_EQ(MaterialLibrary::Of(*a).Find("red")->color.r, 1.0f);

    // The two worlds are filled unevenly, one mesh in a against two in b, a canvas only in a and
    // an effect only in b, so an entry landing in the wrong world's list changes a count.
    a->CreateObject("Box").Add<MeshRenderer>();
    a->CreateObject("Canvas").Add<Canvas>();
    GameObject& inB = b->CreateObject("Ball");
    inB.Add<MeshRenderer>();
    inB.Add<ParticleEffect>().Play();
    b->CreateObject("Box").Add<MeshRenderer>();
    EXPECT_EQ(MeshRenderer::Shown(*a).size(), 1u);
    EXPECT_EQ(MeshRenderer::Shown(*b).size(), 2u);
    EXPECT_EQ(ShownEntry<Canvas>::All(*a).size(), 1u);
    EXPECT_TRUE(ShownEntry<Canvas>::All(*b).empty());
    EXPECT_TRUE(ParticleEffect::Played(*a).empty());
    EXPECT_EQ(ParticleEffect::Played(*b).size(), 1u);

    LevelDatabase::Named(*a, "levels").entries.push_back({1, 1, false, 0});
    EXPECT_TRUE(LevelDatabase::Named(*b, "levels").entries.empty());

    // A component kept alive past its world's end leaves nothing dangling behind it.
    std::shared_ptr<Component> kept = inB.Components().front();
    // From here inB refers to an object of a world that is gone; only kept may still be used, and
    // its release below comes after the world's end on purpose.
    b.reset();
    EXPECT_EQ(MeshRenderer::Shown(*a).size(), 1u);
    kept.reset();
}

// Claims its world's single place as it is created; if another Solo already holds that place, the
// rule in later decides what becomes of the newcomer.
class Solo : public Component {
  public:
    // Static because OnCreate takes no arguments; it is read at the moment of the claim, so a test
    // must set it before adding the component.
    static LaterInstance later;
    void OnCreate() override { ClassInstance<Solo>::Of(GetWorld()).Claim(*this, later); }
    static void Describe(TypeBuilder<Solo>& t) { t.Name("TestSolo"); }
};
LaterInstance Solo::later = LaterInstance::removesItsObject;

TEST(WorldServices, FirstInstanceClaimsAndSurvivesLoadsLaterOnesFollowTheirRule) {
    for (LaterInstance rule : {LaterInstance::removesItsObject, LaterInstance::staysInItsScene}) {
        Solo::later = rule;
        World world;
        world.RegisterScene(1, {"scene", [](World& w) {
                                    w.CreateObject("Copy").Add<Solo>();
                                    return true;
                                }});
        // Created before the load, so the scene's Copy finds the place already taken.
        Solo& first = world.CreateObject("First").Add<Solo>();
        const ClassInstance<Solo>& place = ClassInstance<Solo>::Of(world);
        EXPECT_EQ(place.Get(), &first);
        ASSERT_TRUE(world.LoadSceneNow(1));
        EXPECT_EQ(place.Get(), &first);  // survived the load
        GameObject* copy = world.FindByName("Copy");
        if (rule == LaterInstance::removesItsObject) {
            EXPECT_EQ(copy, nullptr);  // inactive at once, gone at the end of the frame
            world.Frame(16667);
            EXPECT_EQ(world.ObjectCount(), 1u);
        } else {
            ASSERT_NE(copy, nullptr);
            // First and Copy both remain, though the place still belongs to First.
            EXPECT_EQ(world.ObjectCount(), 2u);
        }
        // Another world alive at the same time has a place of its own.
        World other;
        Solo& own = other.CreateObject("Own").Add<Solo>();
        EXPECT_EQ(ClassInstance<Solo>::Of(other).Get(), &own);
        EXPECT_EQ(place.Get(), &first);
        world.Destroy(first.Object());
        world.Frame(16667);
        // Under staysInItsScene the Copy was left in the world, yet the place does not pass to it.
        EXPECT_FALSE(place) << "empty once its holder is removed";
        EXPECT_EQ(ClassInstance<Solo>::Of(other).Get(), &own);
    }
}

}  // namespace
}  // namespace hw
