/*
 * Implements components whose fields scene text sets by name and whose creation tests can check.
 * Each Describe ties names to members, and the registrations at the end add the types. On creation
 * a component appends itself to one list shared by the whole process, so a test must clear it
 * first.
 */
#include "tests/SceneTestTypes.h"

#include "engine/core/GameTime.h"

namespace hw::test {

std::vector<std::string>& Created() {
    static std::vector<std::string> created;
    return created;
}

void TestPaint::Describe(TypeBuilder<TestPaint>& t) {
    // The prefab spawn test expects both paints ahead of the root's probe, which this order asks
    // for.
    t.Name("TestPaint")
        .CreationOrder(-1)
        .Field("material", &TestPaint::material)
        .Field("enabled", &TestPaint::enabled);
}

void TestProbe::OnCreate() {
    countAtCreate = count;
    // An unset target is saved as "", the same as before creation; countAtCreate starts at -1
    // instead.
    targetAtCreate = target ? target->Name() : "";
    Created().push_back(Object().Name() + ":TestProbe");
}

void TestProbe::Describe(TypeBuilder<TestProbe>& t) {
    t.Name("TestProbe")
        .Field("count", &TestProbe::count)
        .Field("speed", &TestProbe::speed)
        .Field("flag", &TestProbe::flag)
        .Field("label", &TestProbe::label)
        .Field("shape", &TestProbe::shape)
        .Field("target", &TestProbe::target)
        .Field("paint", &TestProbe::paint)
        .Field("list", &TestProbe::list)
        .Field("offset", &TestProbe::offset);
}

void TestMover::OnFrame() {
    // With speed 2, half a second adds 1 to the local z.
    Object().SetLocalPosition(Object().LocalPosition() + Vec3(0, 0, speed * Time().DeltaTime()));
}

void TestMover::Describe(TypeBuilder<TestMover>& t) {
    t.Name("TestMover").Field("speed", &TestMover::speed);
}

HW_REGISTER_COMPONENT(TestPaint);
HW_REGISTER_COMPONENT(TestProbe);
HW_REGISTER_COMPONENT(TestMover);

}  // namespace hw::test
