// What the draw list keeps of a mesh renderer from one frame to the next: the model matrix, its
// bounds and the outline that covers the mesh, so that a renderer whose object stood still costs
// a glance at the renderer itself, and one out of view is culled without reading its object.
// The draw list works an entry out again when the renderer's shape, size or centre changed, when
// its object or an ancestor moved (MovedObjects: the objects the world reports as moved, against
// the chain of objects each entry remembers), and after ForgetDrawCaches of a tree that holds it
// (an outline came or went there, so the nearest outline up the tree may be another one).
#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace hw {

class GameObject;
class Outline;
class World;

struct MeshDrawCache {
    static constexpr size_t kChain = 3;  // the object and its nearest ancestors

    bool valid = false;
    // What the model was made from, besides the transforms.
    int mesh = 0;
    Vec3 size{0};
    Vec3 center{0};
    // The bounding sphere, and half the world-space box, of the transformed mesh.
    Vec3 centre{0};
    float radius = 0;
    Vec3 half{0};
    const Outline* outline = nullptr;  // on the object or its nearest ancestor that has one
    // The object, its parent and so on up: the objects whose moves change the model. Nulls end a
    // short chain; a longer one is read on from the last object.
    std::array<const GameObject*, kChain> chain{};
    Mat4 model{1.0f};
};

// Marks the cache of every mesh renderer on `root` and below it as out of date.
void ForgetDrawCaches(const GameObject& root);

// The objects of a world that moved since the last frame drawn, to test cache entries against
// without reading the objects.
class MovedObjects {
  public:
    // Takes the world's moved objects.
    void Take(World& world);
    bool Empty() const { return count_ == 0; }
    // Whether the object of `cache`, or an ancestor, is among them.
    bool Touch(const MeshDrawCache& cache) const;

  private:
    bool Contains(const GameObject* o) const;

    std::vector<GameObject*> taken_;
    std::vector<const GameObject*> slots_;  // open addressing; null is empty
    size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace hw
