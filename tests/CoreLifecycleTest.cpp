// The frame order, the moments of components, activation, deferred removal, handles, look-ups
// and re-parenting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/CoreProbe.h"

namespace hw::test {
namespace {

using Lines = std::vector<std::string>;

// Components with fewer moments than the probe.
class FrameOnly : public Component {
  public:
    void OnFirstFrame() override { Journal().push_back(Object().Name() + " first"); }
    void OnFrame() override { Journal().push_back(Object().Name() + " frame"); }
    void OnLateFrame() override { Journal().push_back(Object().Name() + " late"); }
};
// Writes a line only when it is removed, which marks the removal phase without adding to any
// other.
class Leaver : public Component {
  public:
    void OnRemove() override { Journal().push_back(Object().Name() + " remove"); }
};

using FrameOrder = CoreTest;

TEST_F(FrameOrder, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
    world.SetPhysics(std::make_unique<JournalPhysics>());
    world.SetRenderer(std::make_unique<JournalRenderer>());
    world.RegisterScene(1, {"next", [](World&) {
                                Journal().push_back("load 1");
                                return true;
                            }});
    Probe& a = AddProbe("A");
    world.KeepAcrossLoads(a.Object());
    world.Frame(kStepFrame / 2);  // A's first frame; no physics step is due yet
    EXPECT_EQ(Journal(), (Lines{"A create", "A first", "A frame", "render"}));

    Journal().clear();
    world.CreateObject("F").Add<FrameOnly>();
    world.CreateObject("L").Add<Leaver>();
    a.StartRoutine(a.CountFrames(1));
    a.Invoke("Ping", 0);
    float value = 0;
    world.Tweens()
        .Float(
            a.Object(), [&] { return value; }, [&](float v) { value = v; }, 1, 0.001)
        .OnStart([] { Journal().push_back("tween start"); })
        .OnComplete([] { Journal().push_back("tween done"); });
    world.Destroy(*world.FindByName("L"));
    world.LoadScene(1);
    world.Frame(kStepFrame / 2);  // a step falls due now

    EXPECT_EQ(Journal(),
              (Lines{"A step", "physics", "F first", "A frame", "F frame", "A routine 1", "A Ping",
                     "tween start", "tween done", "F late", "render", "L remove", "load 1"}));
}

TEST_F(FrameOrder, TheLateMomentGoesOnlyToItsClassesAndFirstToThoseMadeBeforeTheFrameMoments) {
    EXPECT_TRUE(TypeOf<FrameOnly>().moments & kMomentLateFrame);
    EXPECT_FALSE(TypeOf<Probe>().moments & kMomentLateFrame);
    Probe& a = AddProbe("A");
    a.onFrame = [&](Probe&) {
        if (world.Time().FrameCount() == 2) world.CreateObject("G").Add<FrameOnly>();
    };
    Frames(1);
    Journal().clear();
    Frames(2);
    // Made during the per-frame phase, G has its first late moment in the next frame, after its
    // first frame and its first per-frame moment.
    EXPECT_EQ(Journal(), (Lines{"A step", "A frame",  // frame 2
                                "A step", "G first", "A frame", "G frame", "G late"}));
}

using Lifecycle = CoreTest;

TEST_F(Lifecycle, ObjectActivatedLaterIsCreatedThenAndStartsNextFrame) {
    Probe& a = AddProbe("A");
    Probe& c = AddProbe("C", false);
    Frames(2);
    // An object that has never been active isn't even created in the sense of its components'
    // moments.
    EXPECT_TRUE(JournalOf("C").empty());
    a.onFrame = [&](Probe&) {
        // The check on the frame number makes this happen once; without it, A would switch C back
        // on in the later frame where C must stay inactive.
        if (world.Time().FrameCount() == 3) c.Object().SetActive(true);
    };
    Journal().clear();
    Frames(2);
    // Created at the moment of activation; its first frame comes before its first physics step
    // and its first per-frame step, in the next frame.
    EXPECT_EQ(Journal(), (Lines{"A step", "A frame", "C create",  // frame 3
                                "A step", "C first", "C step", "A frame", "C frame"}));
    // Creation and first frame happen once, however often the object is switched.
    c.Object().SetActive(false);
    Frames(1);
    c.Object().SetActive(true);
    Frames(1);
    EXPECT_EQ(JournalOf("C create").size(), 1u);
    EXPECT_EQ(JournalOf("C first").size(), 1u);
    // Frames 4 and 6 count; in frame 5 the object was off.
    EXPECT_EQ(JournalOf("C frame").size(), 2u);  // not while it was inactive
}

TEST_F(Lifecycle, ActivatingAParentCreatesItsSubtreeWithEveryChildAlreadyActive) {
    GameObject& parent = AddProbe("P", false).Object();
    // K is active in itself but sits under an inactive parent, so its creation has to wait for P.
    AddProbe("K", true, &parent);
    bool childActiveAtCreation = false;
    GameObject* foundAtCreation = nullptr;
    Probe::onCreateAll = [&](Probe& p) {
        // The hook is called for K as well, and only what P sees at its creation is of interest.
        if (p.Object().Name() != "P") return;
        // P is created before K, yet K must already count as active and be found by name: the
        // whole subtree is switched on before the first creation moment runs.
        childActiveAtCreation = p.Object().Child(0)->ActiveInHierarchy();
        foundAtCreation = p.FindByName("K");
    };
    EXPECT_TRUE(Journal().empty());
    parent.SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"P create", "K create"}));
    EXPECT_TRUE(childActiveAtCreation);
    EXPECT_EQ(foundAtCreation, parent.Child(0));
}

TEST_F(Lifecycle, ObjectDeactivatedBeforeItsCreationIsCreatedWhenActivated) {
    // Deactivated while a scene is being built...
    world.BeginBatch();
    GameObject& built = AddProbe("B").Object();
    built.SetActive(false);
    // ...and deactivated by a component created just before it.
    GameObject& early = AddProbe("X").Object();
    GameObject& late = AddProbe("Y").Object();
    Probe::onCreateAll = [&](Probe& p) {
        // X was added before Y and so is created first; its hook switches Y off just before Y's
        // turn.
        if (&p.Object() == &early) late.SetActive(false);
    };
    world.EndBatch();
    Frames(2);
    // Neither B nor Y has left a line. X has its first-frame moment once, and a step and a frame
    // in both frames.
    EXPECT_EQ(Journal(), (Lines{"X create", "X first", "X step", "X frame", "X step", "X frame"}));

    Journal().clear();
    built.SetActive(true);
    late.SetActive(true);
    Frames(1);
    // Being skipped earlier costs nothing: activation brings the creation, and the next frame the
    // rest, in the usual order.
    EXPECT_EQ(JournalOf("B"), (Lines{"B create", "B first", "B step", "B frame"}));
    EXPECT_EQ(JournalOf("Y"), (Lines{"Y create", "Y first", "Y step", "Y frame"}));
}

TEST_F(Lifecycle, DestroyedObjectStaysAChildUntilTheEndOfTheFrame) {
    world.SetRenderer(std::make_unique<JournalRenderer>());
    GameObject& group = AddProbe("G").Object();
    Probe& first = AddProbe("E1", true, &group);
    AddProbe("E2", true, &group);
    AddProbe("E1child", true, &first.Object());
    ObjectRef firstRef = first.Object().Handle();
    GameObject* firstObject = &first.Object();
    Ref<Probe> probeRef = first.Handle<Probe>();
    int countSeenLater = -1;
    GameObject* childSeenLater = nullptr;
    // E1 destroys its own object in the middle of the frame, while its siblings and child are
    // still to be handled.
    first.onFrame = [&](Probe& p) { p.Destroy(p.Object()); };
    group.Get<Probe>()->onPing = [&](Probe&) {
        countSeenLater = group.ChildCount();
        childSeenLater = group.Child(0);
    };
    // Delayed calls run after the per-frame steps, so this one looks at the group when E1 is
    // already marked for destruction.
    group.Get<Probe>()->Invoke("Ping", 0);
    Frames(1);

    // The delayed call later in the frame still saw the destroyed member in its place.
    EXPECT_EQ(countSeenLater, 2);
    EXPECT_EQ(childSeenLater, firstObject);
    // Removal ran at the end of the frame, children first.
    const Lines all = Journal();
    const auto render = std::find(all.begin(), all.end(), "render");
    // The render line separates the frame's work from the removals. E1child goes before E1, so a
    // parent still exists while its child's removal moment runs.
    EXPECT_EQ(Lines(render + 1, all.end()), (Lines{"E1child remove", "E1 remove"}));
    // Now it is gone: handles read empty and the next member moved up.
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(group.ChildCount(), 1);
    EXPECT_EQ(group.Child(0)->Name(), "E2");
    EXPECT_EQ(world.FindByName("E1"), nullptr);
    EXPECT_EQ(world.FindByName("E1child"), nullptr);
    // G and E2 remain.
    EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsItsObject) {
    Probe& p = AddProbe("A");
    GameObject& o = p.Object();
    o.Add<Leaver>();
    Ref<Probe> ref = p.Handle<Probe>();
    world.Destroy(p);
    // Destroying only marks the component, so its handle still resolves here.
    EXPECT_TRUE(ref);  // until the end of the frame
    Journal().clear();
    Frames(1);
    // Both components would write this same text on removal, so a single line also shows that the
    // Leaver stayed. There is no "A first", because a component marked before its first frame gets
    // no further moment but removal.
    EXPECT_EQ(Journal(), (Lines{"A remove"}));  // and no moment of it ran in that frame
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.Get<Probe>(), nullptr);
    EXPECT_NE(o.Get<Leaver>(), nullptr);
    EXPECT_EQ(world.FindByName("A"), &o);
}

TEST_F(Lifecycle, AnObjectDestroyedByARemovalMomentLeavesInTheSamePass) {
    Probe& first = AddProbe("first");
    Probe& second = AddProbe("second");
    ObjectRef secondRef = second.Object().Handle();
    // Runs during the removal pass at the end of the frame, so second is marked when that pass is
    // already under way.
    first.onRemove = [&](Probe& p) { p.Destroy(second.Object()); };
    world.Destroy(first.Object());
    Journal().clear();
    Frames(1);
    // The second object still had a complete frame, as nothing had marked it yet, and then left in
    // the same pass instead of a frame later.
    EXPECT_EQ(JournalOf("second"),
              (Lines{"second first", "second step", "second frame", "second remove"}));
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

using Lookup = CoreTest;

TEST_F(Lookup, FindByTagAndByNameSkipInactiveObjects) {
    // Made before the visible object with the same name and tag, so a look-up that ignored
    // activity would be likely to return this one.
    GameObject& hidden = world.CreateObject("Egg");
    hidden.SetTag("Egg");
    hidden.SetActive(false);
    GameObject& shown = world.CreateObject("Egg");
    shown.SetTag("Egg");
    GameObject& inactiveParent = world.CreateObject("Holder");
    inactiveParent.SetActive(false);
    // Active in itself; only its parent hides it from look-ups.
    GameObject& underInactive = world.CreateObject("CashHolder", &inactiveParent);
    underInactive.SetTag("Cash");

    EXPECT_EQ(world.FindWithTag("Egg"), &shown);
    EXPECT_EQ(world.FindByName("Egg"), &shown);
    EXPECT_EQ(world.FindWithTag("Cash"), nullptr);
    EXPECT_EQ(world.FindByName("CashHolder"), nullptr);
    EXPECT_EQ(world.FindWithTag("egg"), nullptr);       // tags are case-sensitive
    EXPECT_EQ(world.FindByName("Egg (1)"), nullptr);    // names are exact
    EXPECT_EQ(world.FindByName("CashHolde"), nullptr);  // ...not prefixes

    shown.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Egg"), nullptr);
    // Only the parent is switched, and the child becomes findable with it.
    inactiveParent.SetActive(true);
    EXPECT_EQ(world.FindWithTag("Cash"), &underInactive);
    EXPECT_EQ(world.FindByName("CashHolder"), &underInactive);

    // A look-up must follow a changed tag or name at once: the old one finds nothing and the new
    // one finds the object.
    underInactive.SetTag("Coin");
    underInactive.SetName("Coins");
    EXPECT_EQ(world.FindWithTag("Cash"), nullptr);
    EXPECT_EQ(world.FindWithTag("Coin"), &underInactive);
    EXPECT_EQ(world.FindByName("Coins"), &underInactive);
    EXPECT_TRUE(underInactive.CompareTag("Coin"));
    EXPECT_FALSE(underInactive.CompareTag("coin"));

    // The child goes with its parent, so its tag must no longer lead to it.
    world.Destroy(inactiveParent);
    Frames(1);
    EXPECT_EQ(world.FindWithTag("Coin"), nullptr);
    EXPECT_EQ(world.FindByName("Holder"), nullptr);
}

TEST_F(Lookup, AKeyAskedThroughOneBufferIsReadAfreshEveryTime) {
    // Look-ups asked again through the same characters are remembered: the same buffer holding
    // another key, a key whose last object left and came back, and many keys at once must each
    // still find their own objects.
    std::vector<GameObject*> tagged;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = world.CreateObject("Object" + std::to_string(i));
        o.SetTag("Tag" + std::to_string(i));
        tagged.push_back(&o);
    }
    std::string key;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i) {
            key = "Tag" + std::to_string(i);
            EXPECT_EQ(world.FindWithTag(key), tagged[static_cast<size_t>(i)]) << key;
            key = "Object" + std::to_string(i);
            EXPECT_EQ(world.FindByName(key), tagged[static_cast<size_t>(i)]) << key;
        }
    char buffer[] = "Tag1";
    EXPECT_EQ(world.FindWithTag(buffer), tagged[1]);
    buffer[3] = '2';
    EXPECT_EQ(world.FindWithTag(buffer), tagged[2]);
    buffer[3] = 'x';
    EXPECT_EQ(world.FindWithTag(buffer), nullptr);

    tagged[5]->SetTag("Other");
    EXPECT_EQ(world.FindWithTag("Tag5"), nullptr);
    EXPECT_EQ(world.FindWithTag("Tag6"), tagged[6]);
    GameObject& again = world.CreateObject("Again");
    again.SetTag("Tag5");
    EXPECT_EQ(world.FindWithTag("Tag5"), &again);
    EXPECT_EQ(world.FindWithTag("Other"), tagged[5]);
}

// A component class whose interface lies after another base, so a pointer to it is not the
// component's address.
class Sized {
  public:
    virtual ~Sized() = default;
    virtual int Size() const = 0;
    int padding[3] = {};
};
class Crate : public Component, public Sized {
  public:
    int Size() const override { return 3; }
};
class Barrel : public Sized, public Component {
  public:
    int Size() const override { return 5; }
};

TEST_F(Lookup, GetFindsTheFirstComponentOfAClassOrItsBasesAgainAndAgain) {
    // Asked many times over objects of several classes, the answer stays what dynamic_cast gives.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        GameObject& o = world.CreateObject("o");
        if (i % 3 == 0) o.Add<Leaver>();
        if (i % 2 == 0) o.Add<Crate>();
        if (i % 4 == 1) o.Add<Barrel>();
        o.Add<FrameOnly>();
        objects.push_back(&o);
    }
    for (int round = 0; round < 3; ++round)
        for (GameObject* o : objects) {
            Sized* expected = nullptr;
            for (const auto& c : o->Components())
                if ((expected = dynamic_cast<Sized*>(c.get()))) break;
            EXPECT_EQ(o->Get<Sized>(), expected);
            EXPECT_EQ(o->GetRef<Sized>().Get(), expected);
            if (expected) {
                EXPECT_EQ(o->Get<Sized>()->Size(), o->Get<Crate>() ? 3 : 5);
            }
            EXPECT_NE(o->Get<FrameOnly>(), nullptr);
            EXPECT_EQ(o->Get<Probe>(), nullptr);
        }
}

using Transform = CoreTest;

// Rotations go through floating-point sines and cosines, so positions are compared within a small
// tolerance.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(Transform, ReparentingKeepsWorldPlacementOrLocalValues) {
    for (const bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "keep world" : "keep local");
        GameObject& parent = world.CreateObject("parent");
        parent.SetLocalPosition({1, 2, 3});
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.SetLocalScale(Vec3(2));
        GameObject& o = world.CreateObject("o");
        o.SetLocalPosition({5, 0, 0});
        o.SetLocalEulerAngles({0, 30, 0});

        o.SetParent(&parent, keepWorld);
        EXPECT_EQ(o.Parent(), &parent);
        EXPECT_EQ(parent.Child(0), &o);
        if (keepWorld) {
            ExpectNear(o.Position(), {5, 0, 0});
            EXPECT_NEAR(o.EulerAngles().y, 30, 1e-3f);
            // The parent's scale of 2 has to be balanced by a local scale of one half.
            ExpectNear(o.LossyScale(), Vec3(1));
            // Undoing the parent's 90-degree turn takes (4,-2,-3) to (3,-2,4), and dividing by its
            // scale of 2 gives (1.5,-1,2).
            ExpectNear(o.LocalPosition(), {1.5f, -1, 2});  // (4,-2,-3) seen from the parent
        } else {
            ExpectNear(o.LocalPosition(), {5, 0, 0});
            // The local 5 is doubled by the parent's scale, so z becomes 3 - 10 = -7.
            ExpectNear(o.Position(), {1, 2, -7});  // 10 along the parent's x, which is -z
            // The angles add up about the same axis: 90 + 30.
            EXPECT_NEAR(o.EulerAngles().y, 120, 1e-3f);
        }
        // Moving the parent carries the child.
        const Vec3 before = o.Position();
        parent.SetPosition(parent.Position() + Vec3(0, 1, 0));
        ExpectNear(o.Position(), before + Vec3(0, 1, 0));
        // Back to the root keeps where it is.
        const Vec3 placed = o.Position();
        // The second argument is left out, and the default is to keep the world placement.
        o.SetParent(nullptr);
        EXPECT_EQ(parent.ChildCount(), 0);
        ExpectNear(o.Position(), placed);
        world.Destroy(parent);
        // It is a root again, so destroying the parent wouldn't take it along.
        world.Destroy(o);
        Frames(1);
    }
}

TEST_F(Transform, ChildrenKeepTheirOrderAndReparentingIntoAnInactiveParentDeactivates) {
    GameObject& group = world.CreateObject("group");
    GameObject& body = world.CreateObject("body", &group);
    GameObject& member = world.CreateObject("member");
    // An object that joins goes to the back, behind the child that was created in place.
    member.SetParent(&group);
    EXPECT_EQ(group.ChildCount(), 2);
    EXPECT_EQ(group.Child(0), &body);
    EXPECT_EQ(group.Child(1), &member);
    EXPECT_EQ(member.SiblingIndex(), 1);

    GameObject& shelf = world.CreateObject("shelf");
    shelf.SetActive(false);
    member.SetParent(&shelf);
    EXPECT_EQ(group.ChildCount(), 1);
    EXPECT_FALSE(member.ActiveInHierarchy());
    // Only the effective state changes; the member's own flag is kept, so it isn't lost under an
    // inactive parent.
    EXPECT_TRUE(member.ActiveSelf());
    // The member is already a child of the shelf, so accepting this would make each the other's
    // parent.
    shelf.SetParent(&member);  // a cycle is refused
    EXPECT_EQ(shelf.Parent(), nullptr);
}

}  // namespace
}  // namespace hw::test
