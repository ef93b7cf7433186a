// The level camera: follows the group's z during the run, stands still after it, hops to the
// carrier when phase two begins and follows the carrier from then on.
#include <gtest/gtest.h>

#include "GameFixtures.h"
#include "Scripts/CameraScript.h"
#include "Scripts/GameManager.h"

namespace {

// The least a camera needs: a tagged manager, a tagged group and the camera itself. The world is
// declared first because the references after it are initialised from it in declaration order.
struct CameraScene {
    hw::World world;
    hw::GameObject& manager = world.CreateObject("GameManager");
    hw::GameObject& group = world.CreateObject("Player");
    hw::GameObject& camera = world.CreateObject("Main Camera");
    GameManager* game = nullptr;
    CameraScript* follow = nullptr;

    explicit CameraScene(float cameraZ) {
        // Both tags are in place before the camera script is added, so a lookup by tag finds the
        // two objects whenever the script makes it.
        manager.SetTag("GameManager");
        game = &manager.Add<GameManager>();
        group.SetTag("Player");
        camera.SetPosition({1.5f, 9, cameraZ});
        follow = &camera.Add<CameraScript>();
    }
};

TEST(CameraScript, KeepsItsDistanceBehindTheGroupOnlyInZ) {
    for (float cameraZ : {-10.0f, 10.0f}) {  // behind the group, and in front of it
        CameraScene s(cameraZ);
        for (int i = 1; i <= 30; ++i) {
            // The group drifts sideways as well, so a camera that followed x would leave 1.5. At i
            // = 30 the group is at (3, 0, 15) and the camera at z = 5, from either starting side.
            s.group.SetPosition({0.1f * static_cast<float>(i), 0, 0.5f * static_cast<float>(i)});
            hw::RunHeadlessFrames(s.world, 1);
            const hw::Vec3 c = s.camera.Position();
            EXPECT_FLOAT_EQ(c.z, s.group.Position().z - 10.0f) << "camera z " << cameraZ;
            EXPECT_FLOAT_EQ(c.x, 1.5f);
            EXPECT_FLOAT_EQ(c.y, 9.0f);
        }
    }
}

TEST(CameraScript, ShowsTheGroupWhereThisFrameMovedIt) {
    // The run moves the group with a tween and steers it in its frame moment, as here: the
    // camera is placed after both, in the same frame.
    CameraScene s(-8);
    struct Steer : hw::Component {
        void OnFrame() override {
            Object().SetPosition(Object().Position() + hw::Vec3(0.2f, 0, 0));
        }
    };
    s.group.Add<Steer>();
    s.world.Tweens().MoveZ(s.group, 30, 1).SetEase(hw::Ease::Linear);
    for (int i = 0; i < 70; ++i) {
        hw::RunHeadlessFrames(s.world, 1);
        EXPECT_FLOAT_EQ(s.camera.Position().z, s.group.Position().z - 8.0f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(s.group.Position().z, 30.0f);
    EXPECT_FLOAT_EQ(s.camera.Position().x, 1.5f);
}

TEST(CameraScript, StandsStillAfterTheRunAndHopsToTheCarrierInPhaseTwo) {
    CameraScene s(-10);
    hw::GameObject& carrier = s.world.CreateObject("Carrier");
    carrier.SetTag("PlayerChar");
    carrier.SetPosition({4, 0, 30});
    s.group.SetPosition({0, 0, 20});
    hw::RunHeadlessFrames(s.world, 1);
    s.game->levelPhase = 1;
    // A camera still following would go to z = 15; it has to stay at the 10 it reached while the
    // group was at 20.
    s.group.SetPosition({0, 0, 25});
    hw::RunHeadlessFrames(s.world, 5);
    EXPECT_FLOAT_EQ(s.camera.Position().z, 10.0f) << "still between the run and phase two";

    s.game->phase2 = true;
    hw::RunHeadlessFrames(s.world, 1);
    EXPECT_TRUE(s.follow->isTransitioning) << "the hop starts on the first frame of phase two";
    EXPECT_FALSE(s.follow->isCharacterFollow);
    hw::RunHeadlessFrames(s.world, 30);
    EXPECT_GT(s.camera.Position().y, 9.5f) << "half way: the top of its arc";
    // 1 + 30 + 28 = 59 frames of phase two, just short of the 60 that make up a second; the two
    // frames after this pass the end.
    hw::RunHeadlessFrames(s.world, 28);
    EXPECT_FALSE(s.follow->isCharacterFollow) << "the hop lasts 1 s";
    hw::RunHeadlessFrames(s.world, 2);
    EXPECT_TRUE(s.follow->isCharacterFollow);
    EXPECT_FLOAT_EQ(s.camera.Position().y, 9.0f) << "back at its height";

    // Unlike the group, the carrier is followed in x too. The distance of 10 in z and the height
    // of 9 stay as they were.
    carrier.SetPosition({6, 0, 33});
    hw::RunHeadlessFrames(s.world, 1);
    const hw::Vec3 c = s.camera.Position();
    EXPECT_FLOAT_EQ(c.x, 6.0f);
    EXPECT_FLOAT_EQ(c.y, 9.0f);
    EXPECT_FLOAT_EQ(c.z, 23.0f);
}

}  // namespace
