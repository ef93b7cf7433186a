// Contacts: trigger entry and stay, collision entry, which pairs report, and handlers that change
// the scene while the contacts of a step are delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace hw {
namespace {

// Writes every contact its object hears as "self>kind>other" into a shared log.
class ContactLog : public Component {
  public:
    std::vector<std::string>* log = nullptr;
    std::function<void(ContactLog&, Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        Write("enter", other);
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnCollisionEnter(Collider& other) override {
        Write("hit", other);
        if (onEnter) onEnter(*this, other);
    }

  private:
    void Write(const char* kind, Collider& other) {
        if (log) log->push_back(Object().Name() + ">" + kind + ">" + other.Object().Name());
    }
};

class Contacts : public ::testing::Test {
  protected:
    Contacts() { InstallPhysics(world); }

    GameObject& Sphere(const std::string& name, Vec3 at, float radius, bool trigger,
                       GameObject* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent);
        o.SetLocalPosition(at);
        auto& c = o.Add<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        o.Add<ContactLog>().log = &log;
        return o;
    }
    GameObject& Box(const std::string& name, Vec3 at, Vec3 size, bool trigger) {
        GameObject& o = world.CreateObject(name);
        o.SetLocalPosition(at);
        auto& c = o.Add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        o.Add<ContactLog>().log = &log;
        return o;
    }
    // A carrier as the levels have it: a capsule on a rigid body that gravity leaves alone.
    RigidBody& Carrier() {
        GameObject& carrier = world.CreateObject("carrier");
        auto& capsule = carrier.Add<CapsuleCollider>();
        capsule.radius = 0.35f;
        capsule.height = 1.5f;
        capsule.center = {0, 0.85f, 0};
        auto& rb = carrier.Add<RigidBody>();
        rb.useGravity = false;
        return rb;
    }
    // One frame of exactly one physics step; returns what was heard in it.
    std::vector<std::string> Step() {
        log.clear();
        world.Frame(kPhysicsStep);
        return log;
    }
    int Count(const std::vector<std::string>& events, const std::string& e) {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }

    World world;
    std::vector<std::string> log;
};

using Strings = std::vector<std::string>;

// Entry and stay are told to both sides, entry once, stay every step including the first; a pair
// that separates and meets again enters again. The mover is moved in three different ways.
TEST_F(Contacts, TriggerEntryAndStayForEveryKindOfMove) {
    enum class Mover { kTween, kKinematicBody, kReparent };
    for (Mover how : {Mover::kTween, Mover::kKinematicBody, Mover::kReparent}) {
        const char* const names[] = {"a little inside", "deep inside", "walked in head on",
                                     "walked in at a slant", "run into"};
        SCOPED_TRACE(names[static_cast<int>(how)]);
        World fresh;
        InstallPhysics(fresh);
        std::vector<std::string> heard;
        auto make = [&](const char* name, Vec3 at, bool trigger) -> GameObject& {
            GameObject& o = fresh.CreateObject(name);
            o.SetLocalPosition(at);
            auto& c = o.Add<SphereCollider>();
            c.isTrigger = trigger;
            o.Add<ContactLog>().log = &heard;
            return o;
        };
        make("gate", {0, 0, 0}, true);
        GameObject& mover = make("mover", {5, 0, 0}, false);
        GameObject& near = fresh.CreateObject("near");  // a parent that sits on the gate
        GameObject& far = fresh.CreateObject("far");
        far.SetLocalPosition({5, 0, 0});
        RigidBody* body = nullptr;
        if (how == Mover::kKinematicBody) {
            body = &mover.Add<RigidBody>();
            body->isKinematic = true;
        }
        if (how == Mover::kReparent) {
            mover.SetParent(&far, false);
            mover.SetLocalPosition({0, 0, 0});
        }
        auto moveTo = [&](Vec3 p) {
            if (how == Mover::kTween) fresh.Tweens().Move(mover, p, 0.001);
            if (how == Mover::kKinematicBody) body->MovePosition(p);
            if (how == Mover::kReparent) {
                const bool close = p.x < 2;
                mover.SetParent(close ? &near : &far, false);
                mover.SetLocalPosition(close ? p : Vec3(0, 0, 0));
            }
        };
        auto step = [&] {
            heard.clear();
            fresh.Frame(kPhysicsStep);
            return heard;
        };
        EXPECT_EQ(step(), Strings{});
        moveTo({0.5f, 0, 0});
        if (how == Mover::kTween) step();  // the tween moves it after this step
        EXPECT_EQ(step(), (Strings{"gate>enter>mover", "mover>enter>gate", "gate>stay>mover",
                                   "mover>stay>gate"}));
        EXPECT_EQ(step(), (Strings{"gate>stay>mover", "mover>stay>gate"}));
        moveTo({5, 0, 0});
        if (how == Mover::kTween) step();
        EXPECT_EQ(step(), Strings{});
        moveTo({0, 0, 0});
        if (how == Mover::kTween) step();
        EXPECT_EQ(Count(step(), "mover>enter>gate"), 1);
    }
}

// Solid contacts: collision entry on both sides in the first step only, for a tweened object, a
// dynamic body and a re-parented one.
TEST_F(Contacts, CollisionEntryOnBothSides) {
    GameObject& wall = Box("wall", {0, 0, 0}, {1, 4, 4}, false);
    (void)wall;
    GameObject& tweened = Sphere("tweened", {-3, 0, 0}, 0.5f, false);
    world.Tweens().Move(tweened, {-0.9f, 0, 0}, 0.1);
    GameObject& ball = Sphere("ball", {3, 0, 0}, 0.5f, false);
    auto& rb = ball.Add<RigidBody>();
    rb.useGravity = false;
    rb.SetVelocity({-20, 0, 0});
    GameObject& holder = world.CreateObject("holder");
    holder.SetLocalPosition({0, 0, 1.2f});
    GameObject& adopted = Sphere("adopted", {0, 0, 9}, 0.5f, false);

    Strings all;
    for (int i = 0; i < 10; ++i) {
        if (i == 3) adopted.SetParent(&holder, false), adopted.SetLocalPosition({0, 0, 0.4f});
        for (auto& e : Step()) all.push_back(e);
    }
    for (const char* other : {"tweened", "ball", "adopted"}) {
        EXPECT_EQ(Count(all, std::string("wall>hit>") + other), 1) << other;
        EXPECT_EQ(Count(all, std::string(other) + ">hit>wall"), 1) << other;
    }
    // The dynamic body was stopped at the wall, not let through.
    EXPECT_GT(ball.Position().x, 0.9f);
}

// Solids start touching within 0.01 and part only beyond 0.03: a gap that wavers between the two
// reports once, and a gap that opens past 0.03 and closes within 0.01 again reports again. The
// pair of spheres is measured between centres, the box and sphere by separating axes.
TEST_F(Contacts, CollisionEntryHasHysteresis) {
    struct Step {
        float gap;
        bool hit;
    };
    const Step steps[] = {{0.05f, false}, {0.02f, false},  {0.015f, false}, {0.008f, true},
                          {0.02f, false}, {0.005f, false}, {0.028f, false}, {0.012f, false},
                          {0.04f, false}, {0.02f, false},  {0.009f, true},  {0.025f, false},
                          {0.1f, false},  {0.0f, true}};
    for (const bool box : {false, true}) {
        SCOPED_TRACE(box ? "box and sphere" : "two spheres");
        World fresh;
        InstallPhysics(fresh);
        std::vector<std::string> heard;
        GameObject& a = fresh.CreateObject("a");
        if (box)
            a.Add<BoxCollider>().size = {1, 1, 1};
        else
            a.Add<SphereCollider>().radius = 0.5f;
        a.Add<ContactLog>().log = &heard;
        GameObject& b = fresh.CreateObject("b");
        b.SetLocalPosition({2, 0, 0});
        b.Add<SphereCollider>().radius = 0.5f;
        b.Add<ContactLog>().log = &heard;
        fresh.Frame(kPhysicsStep);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.gap);
            b.SetLocalPosition({1 + step.gap, 0, 0});
            heard.clear();
            fresh.Frame(kPhysicsStep);
            EXPECT_EQ(heard, step.hit ? (Strings{"a>hit>b", "b>hit>a"}) : Strings{});
        }
    }
}

TEST_F(Contacts, TriggerSweptOverARowEntersEachOnce) {
    for (int i = 0; i < 10; ++i) Sphere("egg" + std::to_string(i), {0, 0, 2.0f * i}, 0.5f, true);
    GameObject& sweeper = Sphere("sweeper", {0, 0, -3}, 0.6f, true);
    world.Tweens().MoveZ(sweeper, 22, 1.0);
    Strings all;
    for (int i = 0; i < 60; ++i)
        for (auto& e : Step()) all.push_back(e);
    for (int i = 0; i < 10; ++i) {
        const std::string egg = "egg" + std::to_string(i);
        EXPECT_EQ(Count(all, "sweeper>enter>" + egg), 1) << egg;
        EXPECT_EQ(Count(all, egg + ">enter>sweeper"), 1) << egg;
    }
    // Eggs that never move never meet each other, even where they would touch.
    for (auto& e : all) EXPECT_NE(e.rfind("egg", 0) == 0 && e.find(">egg") != e.npos, true) << e;
}

// A group of several colliders swept over rows of single eggs and a body of two colliders: each
// member enters what lies in its own lane exactly once, both sides told, and nothing across lanes.
TEST_F(Contacts, GroupSweptOverRowsEntersEachInItsLaneOnce) {
    const float lanes[] = {-2, 0, 2};
    GameObject& group = world.CreateObject("group");
    group.SetLocalPosition({0, 0, -3});
    for (int m = 0; m < 3; ++m)
        Sphere("m" + std::to_string(m), {lanes[m], 0, 0}, 0.4f, true, &group);
    auto eggName = [](int lane, int row) {
        return "egg" + std::to_string(lane) + "_" + std::to_string(row);
    };
    for (int row = 0; row < 10; ++row) {
        for (int lane = 0; lane < 3; ++lane)
            Sphere(eggName(lane, row), {lanes[lane], 0, 2.0f * row}, 0.5f, true);
        Sphere("far" + std::to_string(row), {4.5f, 0, 2.0f * row}, 0.5f, true);
    }
    GameObject& fence = world.CreateObject("fence");
    fence.SetLocalPosition({2, 0, 24});
    Box("post0", {0, 0, 0}, {0.4f, 1, 0.4f}, true).SetParent(&fence, false);
    Box("post1", {0, 0, 2}, {0.4f, 1, 0.4f}, true).SetParent(&fence, false);
    world.Tweens().MoveZ(group, 30, 1.0);
    Strings all;
    for (int i = 0; i < 60; ++i)
        for (auto& e : Step()) all.push_back(e);
    for (int m = 0; m < 3; ++m) {
        const std::string member = "m" + std::to_string(m);
        for (int row = 0; row < 10; ++row)
            for (int lane = 0; lane < 3; ++lane) {
                const std::string egg = eggName(lane, row);
                const int expected = lane == m ? 1 : 0;
                EXPECT_EQ(Count(all, member + ">enter>" + egg), expected) << member << " " << egg;
                EXPECT_EQ(Count(all, egg + ">enter>" + member), expected) << member << " " << egg;
            }
        for (const char* post : {"post0", "post1"})
            EXPECT_EQ(Count(all, member + ">enter>" + post), m == 2 ? 1 : 0) << member << post;
    }
    for (auto& e : all) EXPECT_EQ(e.find("far"), e.npos) << e;
}

// The colliders of one hierarchy move as one and never report contacts with each other; a
// member that leaves the hierarchy meets its old group like any other collider.
TEST_F(Contacts, ColliderInOneHierarchyDoNotMeet) {
    GameObject& group = Sphere("group", {0, 0, 0}, 0.6f, true);
    GameObject& member = Sphere("member", {0.5f, 0, 0}, 0.5f, true, &group);
    world.Tweens().MoveZ(group, 5, 1.0);
    Strings all;
    for (int i = 0; i < 10; ++i)
        for (auto& e : Step()) all.push_back(e);
    EXPECT_EQ(all, Strings{});
    member.SetParent(nullptr);
    EXPECT_EQ(Count(Step(), "member>enter>group"), 1);
}

// An object that joins a group and later leaves it again is a body of its own once more, placed
// where it now is: it meets its old group and what it is moved into, and it can be destroyed
// while a member.
TEST_F(Contacts, JoinedObjectThatLeavesAgainMeetsAsItsOwnBody) {
    GameObject& group = Sphere("group", {0, 0, 0}, 0.5f, true);
    GameObject& egg = Sphere("egg", {10, 0, 0}, 0.5f, true);
    Sphere("post", {10, 0, 5}, 0.5f, true);
    Step();
    egg.SetParent(&group, false);
    egg.SetLocalPosition({0.6f, 0, 0});
    EXPECT_EQ(Step(), Strings{});
    egg.SetParent(nullptr);
    EXPECT_EQ(Count(Step(), "egg>enter>group"), 1);
    egg.SetPosition({10, 0, 5});
    EXPECT_EQ(Step(),
              (Strings{"egg>enter>post", "post>enter>egg", "egg>stay>post", "post>stay>egg"}));
    egg.SetParent(&group, false);
    Step();
    world.Destroy(egg);
    Step();
    group.SetPosition({10, 0, 5});
    EXPECT_EQ(Step(), (Strings{"group>enter>post", "post>enter>group", "group>stay>post",
                               "post>stay>group"}));
}

// A member's shape in its group follows what changes its placement there: a re-lay into another
// slot and a scaled group each bring it to an egg it did not reach before; a re-lay back into the
// same slot changes nothing.
TEST_F(Contacts, MemberShapeFollowsNewSlotsAndGroupScale) {
    GameObject& group = world.CreateObject("group");
    GameObject& member = Sphere("member", {1, 0, 0}, 0.4f, true, &group);
    Sphere("ahead", {0, 0, 2}, 0.4f, true);
    Sphere("far", {3, 0, 0}, 0.4f, true);
    EXPECT_EQ(Step(), Strings{});
    member.SetParent(nullptr);
    member.SetParent(&group, false);
    member.SetLocalPosition({1, 0, 0});
    EXPECT_EQ(Step(), Strings{});
    member.SetParent(nullptr);
    member.SetParent(&group, false);
    member.SetLocalPosition({0, 0, 1.5f});
    EXPECT_EQ(Count(Step(), "member>enter>ahead"), 1);
    member.SetLocalPosition({1, 0, 0});
    group.SetLocalScale({2.6f, 2.6f, 2.6f});
    EXPECT_EQ(Count(Step(), "member>enter>far"), 1);
}

// A handler may destroy the other object: its pending events of the step are skipped, the other
// contacts of the step are still delivered, and the next steps do not hear of it.
TEST_F(Contacts, HandlerDestroysTheOtherObject) {
    GameObject& obstacle = Sphere("obstacle", {0, 0, 0}, 1.0f, true);
    obstacle.Get<ContactLog>()->onEnter = [this](ContactLog&, Collider& other) {
        if (other.Object().Name() == "egg1") world.Destroy(other.Object());
    };
    Sphere("egg1", {0.5f, 0, 0}, 0.5f, false);
    Sphere("egg2", {-0.5f, 0, 0}, 0.5f, false);
    world.Tweens().MoveY(obstacle, 0.01f, 0.001);
    Step();
    const Strings heard = Step();
    EXPECT_EQ(heard, (Strings{"obstacle>enter>egg1", "obstacle>enter>egg2", "egg2>enter>obstacle",
                              "obstacle>stay>egg2", "egg2>stay>obstacle"}));
    EXPECT_EQ(world.FindByName("egg1"), nullptr);
    EXPECT_EQ(Step(), (Strings{"obstacle>stay>egg2", "egg2>stay>obstacle"}));
}

// Destroying only the collider component takes it out of its contacts at once.
TEST_F(Contacts, DestroyedColliderLeavesAtOnce) {
    GameObject& bird = Sphere("bird", {0, 0, 0}, 0.5f, true);
    GameObject& carrier = Sphere("carrier", {0.5f, 0, 0}, 0.5f, false);
    auto& rb = carrier.Add<RigidBody>();
    rb.isKinematic = true;
    carrier.Get<ContactLog>()->onEnter = [this](ContactLog&, Collider& other) {
        world.Destroy(other);
    };
    const Strings heard = Step();
    EXPECT_EQ(heard, (Strings{"bird>enter>carrier", "carrier>enter>bird"}));
    EXPECT_EQ(bird.Get<SphereCollider>(), nullptr);
    EXPECT_EQ(Step(), Strings{});
}

// An object moved and destroyed by a handler is forgotten with its colliders: the next steps
// neither meet it nor read the removed object.
TEST_F(Contacts, MovedThenDestroyedObjectIsForgotten) {
    GameObject& zone = Sphere("zone", {0, 0, 0}, 1.0f, true);
    zone.Get<ContactLog>()->onEnter = [this](ContactLog&, Collider& other) {
        GameObject& group = *other.Object().Parent();
        group.SetLocalPosition({5, 0, 0});
        world.Destroy(group);
    };
    GameObject& group = world.CreateObject("group");
    Sphere("member", {0, 0, 0}, 0.5f, false, &group);
    EXPECT_EQ(Step(), Strings{});  // both stand still
    group.SetLocalPosition({0.2f, 0, 0});
    EXPECT_EQ(Count(Step(), "zone>enter>member"), 1);
    EXPECT_EQ(Step(), Strings{});
    EXPECT_EQ(PhysicsWorld::Of(world)->ContactCount(), 0u);
}

// A deactivated collider leaves its contacts silently; activated again it enters again.
TEST_F(Contacts, DeactivationEndsAndActivationRestartsContacts) {
    GameObject& zone = Sphere("zone", {0, 0, 0}, 1.0f, true);
    GameObject& walker = Sphere("walker", {0, 0, 0}, 0.5f, false);
    walker.Add<RigidBody>().isKinematic = true;
    EXPECT_EQ(Count(Step(), "zone>enter>walker"), 1);
    zone.SetActive(false);
    EXPECT_EQ(Step(), Strings{});
    zone.SetActive(true);
    EXPECT_EQ(Count(Step(), "zone>enter>walker"), 1);
}

// Events of a step come in a fixed order: all entries, then all stays, pair by pair in the order
// the colliders joined, the earlier collider's side first.
TEST_F(Contacts, EventOrderIsDeterministic) {
    GameObject& mover = Sphere("mover", {0, 0, 5}, 0.5f, true);
    Sphere("b", {0.3f, 0, 0}, 0.5f, true);
    Sphere("a", {-0.3f, 0, 0}, 0.5f, true);
    Step();
    mover.SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Step(), (Strings{"mover>enter>b", "b>enter>mover", "mover>enter>a", "a>enter>mover",
                               "mover>stay>b", "b>stay>mover", "mover>stay>a", "a>stay>mover"}));
}

// Stays reach the components that override them at the time of delivery: one added by an entry
// handler hears the stays of that same step, one added between steps hears the next, one
// destroyed hears no more.
TEST_F(Contacts, StaysReachTheComponentsListeningNow) {
    struct StayCount : Component {
        int* stays = nullptr;
        void OnTriggerStay(Collider&) override { ++*stays; }
    };
    int stays = 0;
    GameObject& zone = world.CreateObject("zone");
    zone.Add<SphereCollider>().isTrigger = true;
    Sphere("resting", {0.2f, 0, 0}, 0.5f, true).Add<RigidBody>().isKinematic = true;
    GameObject& walker = Sphere("walker", {5, 0, 0}, 0.5f, true);
    walker.Add<RigidBody>().isKinematic = true;
    EXPECT_EQ(Step(), (Strings{"resting>enter>zone", "resting>stay>zone"}));
    StayCount* counter = nullptr;
    walker.Get<ContactLog>()->onEnter = [&](ContactLog&, Collider& other) {
        if (&other.Object() != &zone) return;
        counter = &zone.Add<StayCount>();
        counter->stays = &stays;
    };
    walker.SetLocalPosition({-0.2f, 0, 0});
    Step();
    EXPECT_EQ(stays, 2);  // with both
    world.Destroy(*counter);
    Step();
    EXPECT_EQ(stays, 2);
    zone.Add<StayCount>().stays = &stays;
    Step();
    EXPECT_EQ(stays, 4);
}

// A dynamic body placed into a solid box is pushed out of it and stays upright.
TEST_F(Contacts, DynamicBodyIsPushedOutAndNotToppled) {
    GameObject& ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    (void)ground;
    Box("truck", {0, 1, 0}, {2, 2, 4}, false);
    GameObject& carrier = world.CreateObject("carrier");
    carrier.SetLocalPosition({1.3f, 1.0f, 1.5f});  // 0.2 inside the truck's side
    auto& capsule = carrier.Add<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    auto& rb = carrier.Add<RigidBody>();
    for (int i = 0; i < 100; ++i) {
        rb.MovePosition(rb.Position() + Vec3(-0.1f, 0, 0));  // keeps walking into the truck
        Step();
    }
    EXPECT_GT(carrier.Position().x, 1.45f);
    EXPECT_NEAR(carrier.Position().y, 1.0f, 0.05f);
    const Quat q = carrier.Rotation();
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-4f);
    rb.SetVelocity({0, 0, 0});
    rb.SetAngularVelocity({0, 0, 0});
    Step();
    EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 0.2f);
}

// A push out of a solid moves a dynamic body but leaves it no velocity, and a solid that stops a
// move, head on or at a slant, leaves it none either: once nothing moves it the body stands still,
// whether it started a little or deep inside the solid, walked into it, or was run into by a solid
// that game code moves.
TEST_F(Contacts, DynamicBodyKeepsNoVelocityFromSolids) {
    enum class How { kShallowInside, kDeepInside, kWalkedHeadOn, kWalkedAtASlant, kRunInto };
    for (How how : {How::kShallowInside, How::kDeepInside, How::kWalkedHeadOn, How::kWalkedAtASlant,
                    How::kRunInto}) {
        const char* const names[] = {"a little inside", "deep inside", "walked in head on",
                                     "walked in at a slant", "run into"};
        SCOPED_TRACE(names[static_cast<int>(how)]);
        World fresh;
        InstallPhysics(fresh);
        GameObject& wall = fresh.CreateObject("wall");
        wall.SetLocalPosition({0, 1, 0});
        wall.Add<BoxCollider>().size = {2, 2, 4};  // its side at x = 1
        GameObject& carrier = fresh.CreateObject("carrier");
        const float inside = how == How::kShallowInside ? 0.02f
                             : how == How::kDeepInside  ? 0.3f
                                                        : 0;
        carrier.SetLocalPosition({1.5f - inside, 0.5f, 0});
        auto& capsule = carrier.Add<CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 2.0f;
        auto& rb = carrier.Add<RigidBody>();
        rb.useGravity = false;
        const auto move = [&](int step) {
            if (how == How::kWalkedHeadOn) rb.MovePosition(rb.Position() + Vec3(-0.1f, 0, 0));
            if (how == How::kWalkedAtASlant)  // along the side one way, then back
                rb.MovePosition(rb.Position() + Vec3(-0.07f, 0, step < 20 ? 0.07f : -0.07f));
            if (how == How::kRunInto && step < 5)
                wall.SetLocalPosition({0.1f * static_cast<float>(step + 1), 1, 0});
        };
        for (int i = 0; i < 30; ++i) {
            move(i);
            fresh.Frame(kPhysicsStep);
        }
        for (int i = 0; i < 50; ++i) fresh.Frame(kPhysicsStep);  // left alone: the push ends
        EXPECT_GT(carrier.Position().x, wall.Position().x + 1.45f) << "out of the solid";
        EXPECT_LT(glm::length(rb.Velocity()), 1e-3f);
        const Vec3 stood = carrier.Position();
        for (int i = 0; i < 50; ++i) fresh.Frame(kPhysicsStep);
        EXPECT_LT(glm::distance(carrier.Position(), stood), 1e-3f) << "it stays where it is";
    }
}

// A dynamic body walked by moves and turned as it goes covers one move per step: a turn makes
// the body's dynamics be built again, and the moves must not pile up into a velocity then.
TEST_F(Contacts, DynamicBodyTurnedWhileWalkedKeepsToItsMoves) {
    RigidBody& rb = Carrier();
    GameObject& carrier = rb.Object();
    for (int i = 0; i < 40; ++i) {
        const Vec3 direction = i < 10 ? Vec3(0, 0, 1) : Vec3(-1, 0, 0);
        rb.MovePosition(rb.Position() + direction * 0.1f);
        rb.MoveRotation(glm::slerp(rb.Rotation(), LookRotation(direction), 0.2f));
        Step();
    }
    EXPECT_NEAR(carrier.Position().x, -3.0f, 1e-3f);
    EXPECT_NEAR(carrier.Position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 1e-3f);
}

// A dynamic body left standing (walked and turned, then stopped, as the carrier is) keeps its
// placement to the bit, so that nothing counts it as moved and a still picture is not drawn
// again.
TEST_F(Contacts, DynamicBodyAtRestKeepsItsPlacementExactly) {
    RigidBody& rb = Carrier();
    GameObject& carrier = rb.Object();
    for (int i = 0; i < 20; ++i) {
        rb.MovePosition(rb.Position() + Vec3(-0.1f, 0, 0));
        rb.MoveRotation(glm::slerp(rb.Rotation(), LookRotation(Vec3(-1, 0, 0)), 0.3f));
        Step();
    }
    rb.SetVelocity(Vec3(0));
    rb.SetAngularVelocity(Vec3(0));
    Step();
    const Vec3 position = carrier.Position();
    const Quat rotation = carrier.Rotation();
    std::vector<GameObject*> moved;
    world.TakeMovedObjects(moved);
    for (int i = 0; i < 30; ++i) {
        Step();
        ASSERT_EQ(carrier.Position(), position) << "step " << i;
        ASSERT_EQ(carrier.Rotation(), rotation) << "step " << i;
    }
    world.TakeMovedObjects(moved);
    EXPECT_EQ(std::count(moved.begin(), moved.end(), &carrier), 0);
}

}  // namespace
}  // namespace hw
