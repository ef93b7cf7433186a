// The run workload of run_workload.cpp worked out without the engine, as a yardstick for it: the
// same eggs, formation, time line and overlap rule, with plain arrays. Loose eggs are kept in
// cells one unit long along the track; members in cells of the group's own frame, where their
// slots never move. Each step looks only at the loose eggs within reach of the flock, and for each
// at the members in the cells around it, so that a step costs what is near the flock's edge, not
// what the flock holds. A doorway's re-lay changes no position and costs nothing here. Prints the
// same line as run_workload (named "oracle"): both must agree on the count and the hash. With
// --scan it is the plain grid scan instead: the group and every member look through the cells of
// loose eggs around them at every step (named "scan").
//
//   run_workload_oracle [--scan] [E]      (E defaults to 1000)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench/RunWorkload.h"

namespace {

using namespace hw::workload;

constexpr float kGroupReach = 0.6f + 0.5f;
constexpr float kMemberReach = 0.5f + 0.5f;
constexpr float kSlack = 0.01f;  // cells are searched a little wider than the exact test

bool Touches(float ex, float ez, float px, float pz, float reach) {
    const float dx = ex - px, dz = ez - pz;
    return std::sqrt(dx * dx + dz * dz) <= reach;
}

// Members in cells of the group's frame, one unit square, grown as the rings grow.
class MemberGrid {
  public:
    void Add(int member, Slot s) {
        const int need = static_cast<int>(std::ceil(std::max(std::abs(s.x), std::abs(s.z)))) + 2;
        if (need > half_) Grow(need * 2);
        cells_[Cell(s.x, s.z)].push_back(member);
    }
    template <class F>
    void Near(float x, float z, float reach, F&& visit) const {
        if (half_ == 0) return;
        const int x0 = std::max(Index(x - reach), 0), x1 = std::min(Index(x + reach), side_ - 1);
        const int z0 = std::max(Index(z - reach), 0), z1 = std::min(Index(z + reach), side_ - 1);
        for (int cz = z0; cz <= z1; ++cz)
            for (int cx = x0; cx <= x1; ++cx)
                for (const int m : cells_[static_cast<size_t>(cz * side_ + cx)]) visit(m);
    }

  private:
    int Index(float v) const { return static_cast<int>(std::floor(v)) + half_; }
    size_t Cell(float x, float z) const { return static_cast<size_t>(Index(z) * side_ + Index(x)); }
    void Grow(int half) {
        std::vector<std::vector<int>> old = std::move(cells_);
        const int oldSide = side_, oldHalf = half_;
        half_ = half;
        side_ = 2 * half;
        cells_.assign(static_cast<size_t>(side_) * static_cast<size_t>(side_), {});
        for (int cz = 0; cz < oldSide; ++cz)
            for (int cx = 0; cx < oldSide; ++cx)
                for (const int m : old[static_cast<size_t>(cz * oldSide + cx)])
                    cells_[static_cast<size_t>((cz - oldHalf + half_) * side_ + cx - oldHalf +
                                               half_)]
                        .push_back(m);
    }
    int half_ = 0, side_ = 0;
    std::vector<std::vector<int>> cells_;
};

int Run(int eggCount, bool scan) {
    SplitMix rng{kSeed};
    std::vector<float> ex(static_cast<size_t>(eggCount)), ez(static_cast<size_t>(eggCount));
    for (int i = 0; i < eggCount; ++i) {
        ex[static_cast<size_t>(i)] = static_cast<float>(-4.0 + 8.0 * rng.Unit());
        ez[static_cast<size_t>(i)] = static_cast<float>(5.0 + 395.0 * rng.Unit());
    }
    // Loose eggs by the unit of track they lie on.
    constexpr int kCells = 402;
    std::vector<std::vector<int>> loose(kCells);
    for (int i = 0; i < eggCount; ++i)
        loose[static_cast<size_t>(ez[static_cast<size_t>(i)])].push_back(i);

    const auto start = std::chrono::steady_clock::now();
    std::vector<Slot> slots;  // of the members, in join order
    std::vector<int> joinOrder, detected;
    MemberGrid grid;
    float flockReach = 0;  // the farthest slot from the group's origin
    float maxStraggler = 0, straggler = 0;
    int call = 0;
    auto step = [&] {
        // Join what the last overlap test found, in ascending egg index.
        std::sort(detected.begin(), detected.end());
        for (const int e : detected) {
            const Slot s = CircleSlot(static_cast<int>(slots.size()));
            grid.Add(static_cast<int>(slots.size()), s);
            slots.push_back(s);
            joinOrder.push_back(e);
            const float d = std::sqrt(s.x * s.x + s.z * s.z);
            flockReach = std::max(flockReach, d);
            straggler = std::max(straggler, d);
        }
        detected.clear();
        if (call == kSteps) return;
        const int tick = ++call;
        const double t = tick * 0.02;
        volatile float gxv = static_cast<float>(3.0 * std::sin(6.283185307179586 * t / 4.0));
        volatile float gzv = static_cast<float>(10.0 * t);
        const float gx = gxv, gz = gzv;
        if (scan) {
            // Every trigger looks through the cells of loose eggs within its reach.
            auto look = [&](float px, float pz, float touch) {
                const int c0 = std::max(static_cast<int>(std::floor(pz - touch - kSlack)), 0);
                const int c1 =
                    std::min(static_cast<int>(std::floor(pz + touch + kSlack)), kCells - 1);
                for (int c = c0; c <= c1; ++c) {
                    std::vector<int>& cell = loose[static_cast<size_t>(c)];
                    for (size_t i = 0; i < cell.size();) {
                        const int e = cell[i];
                        if (Touches(ex[static_cast<size_t>(e)], ez[static_cast<size_t>(e)], px, pz,
                                    touch)) {
                            detected.push_back(e);
                            cell[i] = cell.back();
                            cell.pop_back();
                        } else {
                            ++i;
                        }
                    }
                }
            };
            look(gx, gz, kGroupReach);
            for (const Slot& s : slots) look(gx + s.x, gz + s.z, kMemberReach);
            return;
        }
        // The loose eggs within reach of the flock, against the group and the members near them.
        const float reach = flockReach + kMemberReach + kSlack;
        const int c0 = std::max(static_cast<int>(std::floor(gz - reach)), 0);
        const int c1 = std::min(static_cast<int>(std::floor(gz + reach)), kCells - 1);
        for (int c = c0; c <= c1; ++c) {
            std::vector<int>& cell = loose[static_cast<size_t>(c)];
            for (size_t i = 0; i < cell.size();) {
                const int e = cell[i];
                const float x = ex[static_cast<size_t>(e)], z = ez[static_cast<size_t>(e)];
                bool hit = Touches(x, z, gx, gz, kGroupReach);
                if (!hit)
                    grid.Near(x - gx, z - gz, kMemberReach + kSlack, [&](int m) {
                        const Slot& s = slots[static_cast<size_t>(m)];
                        hit = hit || Touches(x, z, gx + s.x, gz + s.z, kMemberReach);
                    });
                if (hit) {
                    detected.push_back(e);
                    cell[i] = cell.back();
                    cell.pop_back();
                } else {
                    ++i;
                }
            }
        }
    };
    int steps = 0;
    for (int f = 1; f <= kFrames; ++f) {
        // The steps due by this frame's time: step s + 1 at (s + 1) * 0.02 s <= f / 60 s.
        while ((steps + 1) * 6 <= f * 5) {
            step();
            ++steps;
        }
        maxStraggler = std::max(maxStraggler, straggler);
    }
    step();  // the last call only applies the joins
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    uint32_t hash = 2166136261u;
    for (const int e : joinOrder) hash = (hash ^ static_cast<uint32_t>(e)) * 16777619u;
    const double sim = kSteps * 0.02;
    std::printf(
        "%s E=%d collected=%zu relays=%d sim_s=%.1f wall_s=%.3f x_realtime=%.1f "
        "order_hash=%08x\n",
        scan ? "scan" : "oracle", eggCount, slots.size(), kSteps / kDoorwayEvery, sim, wall,
        sim / wall, hash);
    std::fprintf(stderr, "max_straggler=%.3f steps=%d\n", maxStraggler, call);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool scan = argc > 1 && std::string_view(argv[1]) == "--scan";
    const int at = scan ? 2 : 1;
    const int eggs = argc > at ? std::atoi(argv[at]) : 1000;
    if (eggs < 0) {
        std::fprintf(stderr, "usage: run_workload_oracle [--scan] [E]\n");
        return 2;
    }
    return Run(eggs, scan);
}
