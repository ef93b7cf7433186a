#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"

namespace hw {

namespace {

constexpr size_t kAhead = 8;     // how many items ahead the walks over live lists prefetch
constexpr int kObjectLines = 5;  // cache lines of an object that the draw list reads

void Prefetch(const void* p, int lines) {
    for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

// A surface that can catch blob shadows: the top of a plane or of a wide, flat box.
struct Receiver {
    float minX, maxX, minZ, maxZ, top;
};

Vec3 HalfExtents(const Mat4& m) {
    // Half the world-space box that a unit mesh transformed by `m` occupies.
    return 0.5f * Vec3(std::abs(m[0].x) + std::abs(m[1].x) + std::abs(m[2].x),
                       std::abs(m[0].y) + std::abs(m[1].y) + std::abs(m[2].y),
                       std::abs(m[0].z) + std::abs(m[1].z) + std::abs(m[2].z));
}

// The model of a shell around the mesh, `width` world units wider on every side.
Mat4 Grown(Mat4 m, float width) {
    for (int i = 0; i < 3; ++i) {
        const float length = glm::length(Vec3(m[i]));
        if (length > 1e-6f) m[i] *= (length + 2 * width) / length;
    }
    return m;
}

// The model of a mesh renderer: its object's transform, moved to the centre and scaled to the size.
Mat4 MeshModel(const MeshRenderer& mesh) {
    Vec3 size = mesh.size;
    if (mesh.mesh == MeshShape::plane) size.y = 1;
    if (mesh.mesh == MeshShape::capsule) size.y *= 0.5f;  // the mesh is two high
    return glm::scale(glm::translate(mesh.Object().WorldMatrix(), mesh.center), size);
}

bool HasOutline(const GameObject& o) {
    const TypeInfo* outlineType = &TypeOf<Outline>();
    for (const auto& c : o.Components())
        if (&c->Type() == outlineType) return true;
    return false;
}

// The outline shells of the meshes an enabled outline covers: those of `o` and of its active
// children, down to a child with an outline of its own.
void AddOutlines(const Outline& outline, const GameObject& o, DrawList& out) {
    const TypeInfo* meshType = &TypeOf<MeshRenderer>();
    for (const auto& c : o.Components()) {
        if (&c->Type() != meshType || !c->IsCreated()) continue;
        const auto& mesh = static_cast<const MeshRenderer&>(*c);
        if (!mesh.enabled || mesh.mesh == MeshShape::plane) continue;
        out.outlines[static_cast<size_t>(mesh.mesh)].push_back(
            {Grown(MeshModel(mesh), outline.width), outline.color, outline.width});
    }
    for (const GameObject* child : o.Children())
        if (child->ActiveInHierarchy() && !HasOutline(*child)) AddOutlines(outline, *child, out);
}

// A small integer hash, so that a burst looks the same every time it plays.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float Unit(uint32_t h) {
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

void AddParticles(const ParticleEffect& effect, double now, std::vector<ParticleSprite>& out) {
    const float t = static_cast<float>(now - effect.StartedAt());
    const float life = effect.duration > 0 ? t / effect.duration : 1.0f;
    const Vec3 origin = effect.Object().Position();
    const uint32_t seed = Hash(static_cast<uint32_t>(effect.PlayCount()) * 7919u);
    for (int i = 0; i < effect.count; ++i) {
        const uint32_t h = Hash(seed + static_cast<uint32_t>(i) * 2654435761u);
        const float yaw = Unit(h) * 2 * kPi;
        const float up = 0.25f + 0.75f * Unit(Hash(h));
        const float along = std::sqrt(1 - up * up);
        const float speed = effect.speed * (0.6f + 0.4f * Unit(Hash(h + 1)));
        const Vec3 dir(std::cos(yaw) * along, up, std::sin(yaw) * along);
        ParticleSprite p;
        p.position = origin + dir * speed * t + Vec3(0, -4.0f * t * t, 0);
        p.size = effect.size * (1.0f - 0.6f * life);
        p.color = effect.color;
        p.color.a *= std::clamp(1.0f - life * life, 0.0f, 1.0f);
        out.push_back(p);
    }
}

}  // namespace

void DrawList::Clear() {
    for (auto& m : meshes) m.clear();
    for (auto& o : outlines) o.clear();
    shadows.clear();
    particles.clear();
}

size_t DrawList::MeshCount() const {
    size_t n = 0;
    for (const auto& m : meshes) n += m.size();
    return n;
}

void BuildDrawList(const World& world, DrawList& out) {
    out.Clear();
    out.lightDirection = glm::normalize(Vec3(-0.3f, -0.8f, 0.65f));
    const MaterialLibrary& materials = MaterialLibrary::Global();
    const double now = world.Time().NowSeconds();
    std::vector<Receiver> receivers;
    std::vector<std::pair<Vec3, Vec3>> casters;  // centre and half extents
    const std::vector<MeshRenderer*>& shown = MeshRenderer::Shown();
    for (size_t i = 0; i < shown.size(); ++i) {
        // The renderers and their objects lie all over memory: ask for the ones a few steps
        // ahead now (the renderer, then its object, then the parent whose matrix the object's
        // own is made from), so that their loads overlap with this one's work.
        if (i + 2 * kAhead < shown.size()) Prefetch(shown[i + 2 * kAhead], 1);
        if (i + kAhead < shown.size()) Prefetch(&shown[i + kAhead]->Object(), kObjectLines);
        if (i + kAhead / 2 < shown.size())
            if (const GameObject* parent = shown[i + kAhead / 2]->Object().Parent())
                Prefetch(parent, kObjectLines);
        const MeshRenderer* mesh = shown[i];
        if (!mesh->enabled) continue;
        const GameObject* o = &mesh->Object();
        if (&o->GetWorld() != &world || !o->ActiveInHierarchy()) continue;
        MeshInstance inst;
        inst.model = MeshModel(*mesh);
        inst.color = mesh->Color(materials);
        inst.object = o;
        out.meshes[static_cast<size_t>(mesh->mesh)].push_back(inst);
        const Vec3 half = HalfExtents(inst.model);
        const Vec3 centre(inst.model[3]);
        const bool flat =
            mesh->mesh == MeshShape::plane || (mesh->mesh == MeshShape::box && half.y < half.x &&
                                               half.y < half.z && half.x * half.z >= 1.0f);
        if (flat)
            receivers.push_back({centre.x - half.x, centre.x + half.x, centre.z - half.z,
                                 centre.z + half.z,
                                 mesh->mesh == MeshShape::plane ? centre.y : centre.y + half.y});
        else if (mesh->shadow)
            casters.emplace_back(centre, half);
    }
    const std::vector<Outline*>& outlines = LiveEntry<Outline>::All();
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (i + kAhead < outlines.size()) Prefetch(outlines[i + kAhead], 1);
        const Outline* outline = outlines[i];
        if (outline->enabled && outline->IsCreated() && &outline->GetWorld() == &world &&
            outline->Object().ActiveInHierarchy())
            AddOutlines(*outline, outline->Object(), out);
    }
    for (const ParticleEffect* effect : LiveEntry<ParticleEffect>::All())
        if (effect->IsCreated() && &effect->GetWorld() == &world &&
            effect->Object().ActiveInHierarchy() && effect->IsPlaying())
            AddParticles(*effect, now, out.particles);
    // Each caster drops its blob on the highest surface below it; it fades as it rises.
    for (const auto& [centre, half] : casters) {
        const float bottom = centre.y - half.y;
        const Receiver* best = nullptr;
        for (const Receiver& r : receivers)
            if (centre.x >= r.minX && centre.x <= r.maxX && centre.z >= r.minZ &&
                centre.z <= r.maxZ && r.top <= bottom + 0.05f && (!best || r.top > best->top))
                best = &r;
        if (!best) continue;
        const float height = bottom - best->top;
        const float strength = 0.55f * std::clamp(1.0f - height / 4.0f, 0.0f, 1.0f);
        if (strength <= 0) continue;
        const float spread = 1.15f * (1.0f + 0.15f * height);
        const float least = 0.3f * std::max(half.x, half.z);  // thin objects still drop a blob
        out.shadows.push_back({Vec3(centre.x, best->top + 0.01f, centre.z),
                               spread * Vec2(std::max(half.x, least), std::max(half.z, least)),
                               strength});
    }
}

}  // namespace hw
