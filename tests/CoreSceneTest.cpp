// Scenes by build index: a load takes effect at the end of the frame, objects kept across loads
// survive it, and the application can be ended.
#include <gtest/gtest.h>

#include "app/Runner.h"
#include "tests/CoreProbe.h"

namespace hw::test {
namespace {

using Lines = std::vector<std::string>;

// Takes a world through scene loads and reads the outcome from the journal, the active index and
// lookups by name. The fixture registers scenes 0 and 3, which build a root and a child with a
// probe each, and scene 5, whose builder returns false. A load asked for while a frame runs is
// carried out only after that frame's moments, so the tests finish the frame before they look.
class Scenes : public CoreTest {
  protected:
    Scenes() {
        for (int index : {0, 3}) {
            // The builder captures the index by value because it runs after this loop variable is
            // gone.
            world.RegisterScene(index, {"scene" + std::to_string(index), [index](World& w) {
                                            const std::string name =
                                                "Level" + std::to_string(index);
                                            GameObject& root = w.CreateObject(name);
                                            // The child gets its probe before the root does, which
                                            // is why its create line comes first.
                                            w.CreateObject(name + "Child", &root).Add<Probe>();
                                            root.Add<Probe>();
                                            return true;
                                        }});
        }
        world.RegisterScene(5, {"broken", [](World&) { return false; }});
    }
};

TEST_F(Scenes, ALoadByBuildIndexTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    // Created together when the scene is built, before its first frame.
    EXPECT_EQ(Journal(), (Lines{"Level0Child create", "Level0 create"}));
    Probe& manager = AddProbe("Manager");
    GameObject& sound = world.CreateObject("SoundChild", &world.CreateObject("Sound"));
    world.KeepAcrossLoads(sound);  // keeps its whole root
    // A handle tests false once its object is gone, where a plain reference would dangle after the
    // load.
    ObjectRef oldLevel = world.FindByName("Level0")->Handle();
    ObjectRef kept = manager.Object().Handle();
    world.KeepAcrossLoads(manager.Object());

    int sceneSeenLater = -1;
    bool oldLevelSeenLater = false;
    manager.onFrame = [&](Probe& p) {
        // The condition holds in one frame only, so the second Frames(1) below does not ask for
        // the scene again.
        if (p.Time().FrameCount() == 1) p.GetWorld().LoadScene(3);
    };
    manager.onPing = [&](Probe& p) {
        sceneSeenLater = p.GetWorld().ActiveSceneIndex();
        oldLevelSeenLater = p.FindByName("Level0") != nullptr;
    };
    // With no delay the call runs later in the same frame, after the frame moment has requested
    // the load, so it still sees scene 0.
    manager.Invoke("Ping", 0);
    Journal().clear();
    Frames(1);
    EXPECT_EQ(sceneSeenLater, 0);
    EXPECT_TRUE(oldLevelSeenLater);
    EXPECT_EQ(world.ActiveSceneIndex(), 3);
    EXPECT_FALSE(oldLevel);
    // The prefix matches both levels, so this also shows that the old one is removed before the
    // new one is created.
    EXPECT_EQ(JournalOf("Level"),
              (Lines{"Level0Child first", "Level0Child step", "Level0 first", "Level0 step",
                     "Level0Child frame", "Level0 frame", "Level0Child remove", "Level0 remove",
                     "Level3Child create", "Level3 create"}));
    EXPECT_TRUE(kept);
    EXPECT_NE(world.FindByName("SoundChild"), nullptr);
    EXPECT_EQ(world.Roots().size(), 3u);  // Manager, Sound, Level3

    Journal().clear();
    Frames(1);
    EXPECT_EQ(JournalOf("Level3"), (Lines{"Level3Child first", "Level3Child step", "Level3 first",
                                          "Level3 step", "Level3Child frame", "Level3 frame"}));
}

TEST_F(Scenes, AnUnknownOrBrokenSceneIsLogged) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    // Index 9 was never registered, so the load fails at the end of the frame and scene 0 stays.
    world.LoadScene(9);
    Frames(1);
    EXPECT_EQ(world.ActiveSceneIndex(), 0);
    EXPECT_NE(world.FindByName("Level0"), nullptr);
    EXPECT_TRUE(world.GetLog().Contains("no scene with build index 9"));
    EXPECT_FALSE(world.LoadSceneNow(5));
    EXPECT_TRUE(world.GetLog().Contains("scene 5 could not be loaded"));
}

TEST_F(Scenes, ALoadAtOnceFromInsideAFrameWaitsForTheEndOfTheFrame) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    Probe& loader = AddProbe("Loader");
    bool answered = false;
    // True here means that the request was accepted; the scene itself changes after the frame.
    loader.onFrame = [&](Probe& p) { answered = p.GetWorld().LoadSceneNow(3); };
    int laterFrames = 0;
    AddProbe("Later").onFrame = [&](Probe&) { ++laterFrames; };  // still runs this frame
    Frames(1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(laterFrames, 1);
    EXPECT_EQ(world.ActiveSceneIndex(), 3);
    EXPECT_EQ(world.FindByName("Level0"), nullptr);
    EXPECT_TRUE(world.GetLog().Contains(
        "scene 3 requested at once during a frame: it loads at the end of the frame"));
}

TEST_F(Scenes, QuitEndsTheHeadlessRun) {
    Probe& p = AddProbe("A");
    p.onFrame = [](Probe& self) {
        // The quit comes in frame 3, so the run ends there instead of going on to 100.
        if (self.Time().FrameCount() == 3) self.GetWorld().Quit();
    };
    RunHeadlessFrames(world, 100);
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_EQ(world.Time().FrameCount(), 3);
}

}  // namespace
}  // namespace hw::test
