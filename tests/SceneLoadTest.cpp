// Loading scene files: a round trip through the written form, references, creation order, and
// every kind of bad input reported on its own with nothing loaded.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneWriter.h"
#include "tests/CoreProbe.h"
#include "tests/SceneTestSupport.h"
#include "tests/SceneTestTypes.h"

namespace hw::test {
namespace {

// Loads scenes from JSON text and from asset files, then checks the objects, the errors or the log
// that come out. The fixture's Load feeds a string to LoadSceneText with the fixture folder's
// prefabs and collects what went wrong in `errors`. Good scenes are checked through object lookups
// and component fields, bad ones by comparing the error lines word for word. The test components
// note each OnCreate in the list behind Created(), which is shared by all worlds and so must be
// cleared before a load whose creations are checked. The last two tests go through FindScenes and
// RegisterScenes, where scenes are loaded by build index.
const char* kSmallScene = R"({
  "buildIndex": 3,
  "materials": {"gold": {"color": [1, 0.8, 0, 1]}},
  "objects": [
    {"name": "Manager", "tag": "GameManager", "id": "boss",
     "components": {"TestProbe": {"count": 5, "speed": 2.5, "label": "hi", "shape": "square",
                                  "target": "/Track/Egg[1]", "list": ["#boss", "/Track"],
                                  "offset": [1, 2, 3]}}},
    {"name": "Track", "layer": "Ground", "position": [0, -1, 0], "rotation": [0, 30, 0],
     "scale": [2, 1, 1], "children": [
      {"prefab": "Egg", "position": [0, 0, 5]},
      {"prefab": "Egg", "position": [0, 0, 10],
       "overrides": {"TestProbe.flag": true, "Shell/TestPaint.material": "gold",
                     "Holder/active": false}},
      {"name": "Off", "active": false, "layer": "Obstacle",
       "components": {"TestPaint": {"material": "red"}}}
    ]}
  ]
})";

class SceneLoad : public ::testing::Test {
  protected:
    // The list outlives each test's world, so names left by an earlier test in the same process
    // would otherwise count as this test's creations.
    void SetUp() override { Created().clear(); }
    // Errors are cleared on every call, so a test that loads twice sees only the second load's
    // errors. The name "test.json" is what the expected error lines begin with.
    bool Load(World& world, const std::string& text) {
        errors.clear();
        return LoadSceneText(world, text, "test.json", assets, errors);
    }
    Assets assets{FixtureDir("scene")};
    SceneErrors errors;
};

TEST_F(SceneLoad, SmallSceneBuildsObjectsFieldsAndReferences) {
    World world;
    ASSERT_TRUE(Load(world, kSmallScene)) << Lines(errors);
    GameObject* manager = world.FindWithTag("GameManager");
    ASSERT_NE(manager, nullptr);
    auto* probe = manager->Get<TestProbe>();
    EXPECT_EQ(probe->count, 5);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->shape, Shape::square);
    EXPECT_EQ(probe->offset, Vec3(1, 2, 3));

    GameObject* track = world.FindByName("Track");
    EXPECT_EQ(track->Layer(), world.LayerIndex("Ground"));
    // The count must hold before the children are taken by index below.
    ASSERT_EQ(track->ChildCount(), 3);
    GameObject* egg0 = track->Child(0);
    GameObject* egg1 = track->Child(1);
    // The two eggs share a name, so the path picks one by a number counted from 0 among them:
    // Egg[1] is the second.
    EXPECT_EQ(probe->target.Get(), egg1);
    ASSERT_EQ(probe->list.size(), 2u);
    // "#boss" is looked up by the id given to Manager, while "/Track" is a path from the top of
    // the scene. Both forms may stand in one list, and the list keeps its order.
    EXPECT_EQ(probe->list[0].Get(), manager);
    EXPECT_EQ(probe->list[1].Get(), track);

    // References inside a prefab stay inside their own instance.
    for (GameObject* egg : {egg0, egg1}) {
        auto* eggProbe = egg->Get<TestProbe>();
        EXPECT_EQ(eggProbe->target.Get(), egg->FindChild("Holder"));
        EXPECT_EQ(eggProbe->paint.Get(), egg->FindChild("Shell")->Get<TestPaint>());
        // The scene text sets no shape on either egg and the class default is line, so circle can
        // only have come from the prefab.
        EXPECT_EQ(eggProbe->shape, Shape::circle);
    }
    EXPECT_FALSE(egg0->Get<TestProbe>()->flag);
    // The override key "TestProbe.flag" has no object path in front, so it lands on the instance's
    // root. "Shell/TestPaint.material" first goes to the child Shell, and "Holder/active" sets the
    // object's own key and not a component's field.
    EXPECT_TRUE(egg1->Get<TestProbe>()->flag);
    // The first egg keeps the prefab's green although the second is overridden to gold: an
    // override must change its own instance and not the shared prefab.
    EXPECT_EQ(egg0->FindChild("Shell")->Get<TestPaint>()->material.name, "green");
    EXPECT_EQ(egg1->FindChild("Shell")->Get<TestPaint>()->material.name, "gold");
    EXPECT_TRUE(egg0->FindChild("Holder")->ActiveSelf());
    EXPECT_FALSE(egg1->FindChild("Holder")->ActiveSelf());
    ASSERT_NE(MaterialLibrary::Of(world).Find("gold"), nullptr);
    EXPECT_FLOAT_EQ(MaterialLibrary::Of(world).Find("gold")->color.g, 0.8f);

    // Placement: local values under a rotated, scaled parent.
    EXPECT_NEAR(egg1->Position().x, 10 * std::sin(glm::radians(30.0f)), 1e-4);
    // Track adds its -1 to the egg's local 0, and a turn about the vertical axis leaves height
    // alone. The x above is 10 * sin(30°) = 5, and Track's x scale of 2 does not show in it
    // because the egg's local x is 0.
    EXPECT_NEAR(egg1->Position().y, -1, 1e-4);
    // The inactive object's component is not created; the inactive holder's part neither.
    GameObject* off = track->Child(2);
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_EQ(off->Layer(), world.LayerIndex("Obstacle"));
    // Get still returns the component of an inactive object: it is attached with its fields, and
    // only its creation is held back.
    EXPECT_FALSE(off->Get<TestPaint>()->IsCreated());
    EXPECT_FALSE(egg1->FindChild("Part")->Get<TestPaint>()->IsCreated());
    EXPECT_TRUE(egg0->FindChild("Part")->Get<TestPaint>()->IsCreated());
}

// The scene's colliders join the physics world while the scene loads, not in its first step; a
// scene that failed to load gives it nothing to take in.
TEST_F(SceneLoad, ThePhysicsWorldTakesALoadedSceneInAtOnce) {
    World world;
    world.SetPhysics(std::make_unique<JournalPhysics>());
    // Entries made before the load are dropped, since the comparison below allows exactly one
    // entry.
    Journal().clear();
    ASSERT_TRUE(Load(world, kSmallScene)) << Lines(errors);
    EXPECT_EQ(Journal(), std::vector<std::string>{"physics sync"});
    Journal().clear();
    // The key "postion" is misspelt on purpose, to make the load fail.
    EXPECT_FALSE(Load(world, R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})"));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(SceneLoad, WrittenSceneLoadsBackTheSame) {
    World first;
    ASSERT_TRUE(Load(first, kSmallScene)) << Lines(errors);
    nlohmann::json saved = SaveScene(first, 3);
    World second;
    ASSERT_TRUE(Load(second, saved.dump())) << Lines(errors) << saved.dump(2);
    // The second save must match the first. The worlds themselves are compared as well, because
    // two written forms that both lack the same value would still be equal.
    EXPECT_TRUE(NearlyEqual(SaveScene(second, 3), saved));
    EXPECT_TRUE(NearlyEqual(DumpWorld(second)["objects"], DumpWorld(first)["objects"]));
    // The written form names the referenced objects by path.
    EXPECT_EQ(saved["objects"][0]["components"]["TestProbe"]["target"], "/Track/Egg[1]");
    // This reference was set inside the prefab, yet it is written as a full path from the top,
    // with [0] to tell the egg from its namesake. The path stops at the object, as the field's
    // type already says which component is meant.
    EXPECT_EQ(saved["objects"][1]["children"][0]["components"]["TestProbe"]["paint"],
              "/Track/Egg[0]/Shell");
}

TEST_F(SceneLoad, ComponentsAreCreatedAfterAllFieldsInCreationOrder) {
    World world;
    // "/C" points forward to an object not yet read. "../A/B" starts at C itself: up to the top
    // level, down to A, then to its child B.
    ASSERT_TRUE(Load(world, R"({"objects": [
      {"name": "A", "components": {"TestProbe": {"count": 4, "target": "/C"}},
       "children": [{"name": "B", "components": {"TestPaint": {}}}]},
      {"name": "C", "components": {"TestPaint": {}, "TestProbe": {"target": "../A/B"}}}
    ]})"))
        << Lines(errors);
    // TestPaint comes first by its creation order, then tree order; each OnCreate already sees
    // its fields and references, even those naming objects later in the file.
    EXPECT_EQ(Created(), (std::vector<std::string>{"B:TestPaint", "C:TestPaint", "A:TestProbe",
                                                   "C:TestProbe"}));
    auto* a = world.FindByName("A")->Get<TestProbe>();
    // The recorded count starts at -1, so 4 shows that the field was filled in before OnCreate
    // ran.
    EXPECT_EQ(a->countAtCreate, 4);
    EXPECT_EQ(a->targetAtCreate, "C");
    EXPECT_EQ(world.FindByName("C")->Get<TestProbe>()->targetAtCreate, "B");
}

// The text in `objects` is spliced in after a valid object named Ok with the id "ok", which
// several cases refer to. It may hold more than one object, as the ambiguous path case does with A
// and two Bs.
struct BadCase {
    const char* name;
    const char* objects;  // the scene's "objects" list (beside a valid object)
    const char* error;    // the one error line expected
};

TEST_F(SceneLoad, EachKindOfBadInputGivesItsOwnErrorAndLoadsNothing) {
    const BadCase cases[] = {
        {"unknown component", R"({"name": "A", "components": {"Nope": {}}})",
         "test.json: /A: Nope: unknown component \"Nope\""},
        {"unknown field", R"({"name": "A", "components": {"TestProbe": {"cuont": 1}}})",
         "test.json: /A: TestProbe.cuont: unknown field of TestProbe"},
        {"unknown key", R"({"name": "A", "postion": [0, 0, 0]})",
         "test.json: /A: postion: unknown key"},
        {"unknown prefab", R"({"prefab": "Eg"})",
         "test.json: /Eg: prefab: no prefab named \"Eg\" (prefabs/Eg.json)"},
        {"wrong type", R"({"name": "A", "components": {"TestProbe": {"count": "five"}}})",
         "test.json: /A: TestProbe.count: expected an integer, got \"five\""},
        {"wrong placement", R"({"name": "A", "position": [0, 1]})",
         "test.json: /A: position: expected an array of 3 numbers, got [0,1]"},
        {"out of enumeration", R"({"name": "A", "components": {"TestProbe": {"shape": "oval"}}})",
         "test.json: /A: TestProbe.shape: expected one of (line|circle|square), got \"oval\""},
        {"dangling path", R"({"name": "A", "components": {"TestProbe": {"target": "/Ok/Gone"}}})",
         "test.json: /A: TestProbe.target: no object at /Ok/Gone"},
        {"dangling id", R"({"name": "A", "components": {"TestProbe": {"list": ["#ok", "#x"]}}})",
         "test.json: /A: TestProbe.list: [1]: no object has the id \"x\""},
        {"component missing", R"({"name": "A", "components": {"TestProbe": {"paint": "/Ok"}}})",
         "test.json: /A: TestProbe.paint: the referenced object has no TestPaint"},
        {"ambiguous path",
         R"({"name": "A", "components": {"TestProbe": {"target": "/B"}}}, {"name": "B"}, {"name": "B"})",
         "test.json: /A: TestProbe.target: /B is ambiguous: 2 objects bear that name (write B[0] "
         ".. or give the object an id)"},
        {"duplicate id", R"({"name": "A", "id": "ok"})",
         "test.json: /A: id: the id \"ok\" is already given to /Ok"},
        {"unknown material", R"({"name": "A", "components": {"TestPaint": {"material": "blue"}}})",
         "test.json: /A: TestPaint.material: unknown material \"blue\""},
        {"unknown layer", R"({"name": "A", "layer": "Water"})",
         "test.json: /A: layer: unknown layer \"Water\""},
        {"bad override path",
         R"({"prefab": "Egg", "overrides": {"Yolk/TestPaint.material": "red"}})",
         "test.json: /Egg: overrides.Yolk/TestPaint.material: no object at /Yolk in the prefab "
         "instance"},
        {"override of a missing component",
         R"({"prefab": "Egg", "overrides": {"Holder/TestPaint.enabled": false}})",
         "test.json: /Egg: overrides.Holder/TestPaint.enabled: the object has no TestPaint"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not once for each case, so the list is cleared here
        // too.
        Created().clear();
        World world;
        // Ok has a component and a child so that a partial load would show, either in Created() or
        // in the lookup by name.
        const std::string text = std::string(R"({"objects": [{"name": "Ok", "id": "ok",
            "components": {"TestProbe": {}}, "children": [{"name": "Kid"}]}, )") +
                                 c.objects + "]}";
        EXPECT_FALSE(Load(world, text));
        // The whole text is compared, so a second error following from the first would fail the
        // case too.
        EXPECT_EQ(Lines(errors), std::string(c.error) + "\n");
        // Nothing was created, nothing can be found, and nothing is left after the frame.
        EXPECT_TRUE(Created().empty());
        // The lookup must fail at once, before any frame, while the object count is only required
        // to be 0 after one.
        EXPECT_EQ(world.FindByName("Ok"), nullptr);
        world.Frame(16667);
        EXPECT_EQ(world.ObjectCount(), 0u);
    }
}

TEST_F(SceneLoad, SyntaxErrorsGiveLineAndColumnAndRepeatedKeysAreCaught) {
    World world;
    EXPECT_FALSE(Load(world, "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}"));
    ASSERT_EQ(errors.size(), 1u);
    // For a syntax error, `path` holds line and column in place of an object's path.
    EXPECT_EQ(errors[0].path, "3:18");
    EXPECT_NE(errors[0].Format().find("test.json:3:18: syntax error"), std::string::npos)
        << errors[0].Format();
    // No frame is run first here: text that cannot be parsed must not make any object.
    EXPECT_EQ(world.ObjectCount(), 0u);

    // A JSON object in memory keeps one value for a key, so a repeat has to be caught during
    // parsing or one of the two materials would vanish unnoticed.
    EXPECT_FALSE(Load(world, R"({"objects": [{"name": "A", "components": {
        "TestPaint": {"material": "red"}, "TestPaint": {"material": "green"}}}]})"));
    EXPECT_EQ(Lines(errors), "test.json: TestPaint: the key appears twice in one object\n");
}

TEST_F(SceneLoad, ScenesRegisterByTheirBuildIndex) {
    Assets broken(FixtureDir("scene_index"));
    SceneErrors found;
    const auto scenes = FindScenes(broken, found);
    EXPECT_EQ(Lines(found),
              "scenes/b.json: buildIndex: duplicate build index 0 (also scenes/a.json)\n"
              "scenes/c.json: buildIndex: missing build index\n");
    // A bad file does not end the search: two scenes are still returned beside the two errors.
    ASSERT_EQ(scenes.size(), 2u);

    World world;
    SceneErrors none;
    RegisterScenes(world, assets, none);
    EXPECT_TRUE(none.empty()) << Lines(none);
    ASSERT_TRUE(world.LoadSceneNow(0));
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    EXPECT_EQ(world.FindByName("Rows")->ChildCount(), 3);
    EXPECT_EQ(world.FindByName("Ground")->Get<MeshRenderer>()->mesh, MeshShape::plane);
}

// Only the build index is read at registration: what follows it (a syntax error too) is read when
// the scene loads, and what comes before it is still checked.
TEST_F(SceneLoad, RegistrationReadsTheBuildIndexAlone) {
    auto files = std::make_shared<MemoryAssets>();
    // The index comes before the stray comma, so this file registers and fails only when loaded.
    files->Set("scenes/a.json", R"({"buildIndex": 0, "objects": [{"name": "A",}]})");
    files->Set("scenes/b.json", R"({"name": "b", "buildIndex": 1, "objects": []})");
    // An index inside a nested object does not count as the scene's own.
    files->Set("scenes/c.json", R"({"objects": [{"buildIndex": 2}], "name": "c"})");
    // Here the mistake comes before the index, so reading has to pass through it and reports it at
    // column 14.
    files->Set("scenes/d.json", R"({"objects": [}, "buildIndex": 3})");
    files->Set("scenes/e.json", R"({"buildIndex": [4]})");
    // Only the bad value is reported; the broken array after it is not reached.
    files->Set("scenes/f.json", R"({"buildIndex": -1, "objects": [})");
    files->Set("scenes/g.json", R"([{"buildIndex": 6}])");
    Assets source(files);
    SceneErrors found;
    const auto scenes = FindScenes(source, found);
    EXPECT_EQ(Lines(found),
              "scenes/c.json: buildIndex: missing build index\n"
              "scenes/d.json:1:14: syntax error while parsing value - unexpected '}'; expected "
              "'[', '{', or a literal\n"
              "scenes/e.json: buildIndex: expected a whole number >= 0, got [4]\n"
              "scenes/f.json: buildIndex: expected a whole number >= 0, got -1\n"
              "scenes/g.json: buildIndex: missing build index\n");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].path, "scenes/a.json");
    EXPECT_EQ(scenes[1].buildIndex, 1);

    // The broken scene fails when it loads, with its error in the log.
    World world;
    // The failure below is expected, so its line is kept in the log without being echoed.
    world.GetLog().SetEcho(false);
    RegisterScenes(world, source, found);
    EXPECT_FALSE(world.LoadSceneNow(0));
    ASSERT_FALSE(world.GetLog().Lines().empty());
    // Column 44 is the brace after the stray comma in a.json, the error that registration passed
    // over.
    EXPECT_NE(world.GetLog().Lines()[0].text.find("scenes/a.json:1:44: syntax error"),
              std::string::npos)
        << world.GetLog().Lines()[0].text;
    // The failed load leaves the world usable, and a scene with an empty object list counts as
    // loaded.
    EXPECT_TRUE(world.LoadSceneNow(1));
}

}  // namespace
}  // namespace hw::test
