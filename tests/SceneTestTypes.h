// Small components that only the scene tests use: every kind of designer field, and a record of
// the order in which components are created.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"

namespace hw::test {

enum class Shape { line, circle, square };

// Names of the components created so far, "Object:Type", in order.
std::vector<std::string>& Created();

class TestPaint : public Component {
  public:
    Material material{"Default"};
    bool enabled = true;
    void OnCreate() override { Created().push_back(Object().Name() + ":TestPaint"); }
    static void Describe(TypeBuilder<TestPaint>& t);
};

class TestProbe : public Component {
  public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Shape shape = Shape::line;
    ObjectRef target;
    Ref<TestPaint> paint;
    std::vector<ObjectRef> list;
    Vec3 offset{0, 0, 0};
    // What OnCreate saw of the fields.
    int countAtCreate = -1;
    std::string targetAtCreate;
    void OnCreate() override;
    static void Describe(TypeBuilder<TestProbe>& t);
};

// Moves its object forward by `speed` units per second of game time.
class TestMover : public Component {
  public:
    float speed = 0;
    void OnFrame() override;
    static void Describe(TypeBuilder<TestMover>& t);
};

}  // namespace hw::test

HW_ENUM_NAMES(hw::test::Shape, "line", "circle", "square");
