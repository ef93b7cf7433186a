#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ViewFrustum.h"

namespace hw {

namespace {

constexpr size_t kAhead = 8;       // how many items ahead the walks over live lists prefetch
constexpr int kRendererLines = 4;  // cache lines of a renderer that every frame reads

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

// The outline on `o` or on its nearest ancestor that has one: the one that covers o's meshes.
const Outline* CoveringOutline(const GameObject& o) {
    const TypeInfo* outlineType = &TypeOf<Outline>();
    for (const GameObject* a = &o; a; a = a->Parent())
        for (const auto& c : a->Components())
            if (&c->Type() == outlineType) return static_cast<const Outline*>(c.get());
    return nullptr;
}

// Works a renderer's cache out again from its object.
void Refresh(const MeshRenderer& mesh, MeshDrawCache& cache) {
    cache.mesh = static_cast<int>(mesh.mesh);
    cache.size = mesh.size;
    cache.center = mesh.center;
    cache.model = MeshModel(mesh);
    const Mat4& m = cache.model;
    // The unit capsule is two high; the other meshes fit in the unit box.
    const float halfY = mesh.mesh == MeshShape::capsule ? 1.0f : 0.5f;
    cache.centre = Vec3(m[3]);
    cache.radius = std::sqrt(0.25f * glm::dot(Vec3(m[0]), Vec3(m[0])) +
                             halfY * halfY * glm::dot(Vec3(m[1]), Vec3(m[1])) +
                             0.25f * glm::dot(Vec3(m[2]), Vec3(m[2])));
    cache.half = HalfExtents(m);
    cache.outline = CoveringOutline(mesh.Object());
    const GameObject* o = &mesh.Object();
    for (const GameObject*& link : cache.chain) {
        link = o;
        if (o) o = o->Parent();
    }
    cache.valid = true;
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

void BuildDrawList(World& world, DrawList& out, const ViewFrustum* view) {
    out.Clear();
    out.lightDirection = glm::normalize(Vec3(-0.3f, -0.8f, 0.65f));
    const MaterialLibrary& materials = MaterialLibrary::Of(world);
    const double now = world.Time().NowSeconds();
    thread_local MovedObjects moved;
    moved.Take(world);
    std::vector<Receiver> receivers;
    std::vector<std::pair<Vec3, Vec3>> casters;  // centre and half extents
    const std::vector<MeshRenderer*>& shown = MeshRenderer::Shown(world);
    for (size_t i = 0; i < shown.size(); ++i) {
        // The renderers lie all over memory: ask for the ones a few steps ahead now, so that
        // their loads overlap with this one's work. Their objects are read only when they moved.
        if (i + kAhead < shown.size()) Prefetch(shown[i + kAhead], kRendererLines);
        const MeshRenderer* mesh = shown[i];
        MeshDrawCache& cache = mesh->DrawCache();
        if (!mesh->enabled) {
            cache.valid = false;  // it does not follow the moves it misses
            continue;
        }
        if (!cache.valid) {
            Refresh(*mesh, cache);
        } else if (cache.mesh != static_cast<int>(mesh->mesh) || cache.size != mesh->size ||
                   cache.center != mesh->center || moved.Touch(cache)) {
            Refresh(*mesh, cache);
        }
        const Vec3 half = cache.half;
        const Vec3 centre = cache.centre;
        const bool flat =
            mesh->mesh == MeshShape::plane || (mesh->mesh == MeshShape::box && half.y < half.x &&
                                               half.y < half.z && half.x * half.z >= 1.0f);
        // Surfaces that catch shadows are kept out of view too: the highest one below an object
        // in view may be out of view.
        if (flat)
            receivers.push_back({centre.x - half.x, centre.x + half.x, centre.z - half.z,
                                 centre.z + half.z,
                                 mesh->mesh == MeshShape::plane ? centre.y : centre.y + half.y});
        if (view && view->Outside(centre, cache.radius)) {
            // Its blob lies at most four units below it and a little wider than it.
            if (!flat && mesh->shadow && !view->Outside(centre, 3 * cache.radius + 4.5f))
                casters.emplace_back(centre, half);
            continue;
        }
        if (!flat && mesh->shadow) casters.emplace_back(centre, half);
        out.meshes[static_cast<size_t>(mesh->mesh)].push_back(
            {cache.model, mesh->Color(materials), &mesh->Object()});
        const Outline* outline = cache.outline;
        if (outline && outline->enabled && outline->IsCreated() && mesh->mesh != MeshShape::plane)
            out.outlines[static_cast<size_t>(mesh->mesh)].push_back(
                {Grown(cache.model, outline->width), outline->color, outline->width});
    }
    // Effects that finished playing leave the list.
    thread_local std::vector<ParticleEffect*> finished;
    finished.clear();
    for (ParticleEffect* effect : ParticleEffect::Played(world)) {
        if (!effect->IsPlaying())
            finished.push_back(effect);
        else if (effect->IsCreated() && effect->Object().ActiveInHierarchy())
            AddParticles(*effect, now, out.particles);
    }
    for (ParticleEffect* effect : finished) effect->ForgetPlayed();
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
