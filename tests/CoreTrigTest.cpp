// The game's own trigonometry: correctly rounded floats, the C library's answers at the edges,
// the same bits on every processor, and glm's rotation and projection helpers rebuilt on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/Trig.h"

namespace hw {
namespace {

// Arguments spread evenly over [lo, hi), the same sequence everywhere (integer arithmetic only).
struct Arguments {
    // The state must not become zero: the shifts and exclusive ors in Next turn zero into zero, so
    // the sequence would stay there for good.
    uint64_t state = 88172645463325252ull;
    float Next(float lo, float hi) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 24 bits of the state fit a float's mantissa, so the conversion is exact, and the
        // factor is 1/2^24. A value of 8388608 gives 0.5, the middle of the range; the largest,
        // 16777215, gives a fraction just below 1.
        return lo + (hi - lo) * (static_cast<float>(state >> 40) * (1.0f / 16777216.0f));
    }
};

// How many floats lie between a and b.
int64_t UlpsApart(float a, float b) {
    // The bit patterns of positive floats already rise with their value, while those of negative
    // ones run backwards, so the latter are mirrored below zero. Both zeros become 0 and the
    // negative float nearest to zero becomes -1, so neighbours differ by one across zero too. The
    // 64-bit result keeps the subtraction from overflowing.
    auto order = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? std::numeric_limits<int32_t>::min() - static_cast<int64_t>(i)
                     : static_cast<int64_t>(i);
    };
    const int64_t d = order(a) - order(b);
    return d < 0 ? -d : d;
}

// Both functions take two arguments so that Atan2 fits the same table; the other rows ignore the
// second one.
struct Case {
    const char* name;
    std::function<float(float, float)> ours;
    std::function<long double(long double, long double)> exact;  // in long double
    float lo, hi;
};

// Tan stops just short of a quarter turn, where it grows without bound, and Asin and Acos keep to
// the range in which they are defined.
const Case kCases[] = {
    {"Sin", [](float x, float) { return Sin(x); },
     [](long double x, long double) { return sinl(x); }, -100, 100},
    {"Cos", [](float x, float) { return Cos(x); },
     [](long double x, long double) { return cosl(x); }, -100, 100},
    {"Sin far out", [](float x, float) { return Sin(x); },
     [](long double x, long double) { return sinl(x); }, -1e6f, 1e6f},
    {"Tan", [](float x, float) { return Tan(x); },
     [](long double x, long double) { return tanl(x); }, -1.57f, 1.57f},
    {"Asin", [](float x, float) { return Asin(x); },
     [](long double x, long double) { return asinl(x); }, -1, 1},
    {"Acos", [](float x, float) { return Acos(x); },
     [](long double x, long double) { return acosl(x); }, -1, 1},
    {"Atan2", [](float y, float x) { return Atan2(y, x); },
     [](long double y, long double x) { return atan2l(y, x); }, -100, 100},
};

TEST(CoreTrig, ResultsAreTheCorrectlyRoundedOnes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh generator for each row keeps that row's arguments the same when other rows are
        // added or moved.
        Arguments args;
        int64_t worst = 0;
        float worstAt = 0;
        for (int i = 0; i < 20000; ++i) {
            const float a = args.Next(c.lo, c.hi), b = args.Next(c.lo, c.hi);
            const float exact = static_cast<float>(c.exact(a, b));
            const int64_t apart = UlpsApart(c.ours(a, b), exact);
            // Both assignments depend on the condition. Only the first argument is remembered, so
            // for Atan2 the message shows y alone.
            if (apart > worst) worst = apart, worstAt = a;
        }
        // Rounded once from double: a tie may land one float away, never further.
        EXPECT_LE(worst, 1) << "at " << worstAt;
    }
}

TEST(CoreTrig, EdgesAnswerAsTheCLibraryDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Edge {
        float ours, c;
    };
    const Edge edges[] = {
        {Sin(0.0f), std::sin(0.0f)},
        {Sin(-0.0f), std::sin(-0.0f)},
        {Tan(-0.0f), std::tan(-0.0f)},
        {Cos(0.0f), 1.0f},
        {Asin(1.0f), std::asin(1.0f)},
        {Asin(-1.0f), std::asin(-1.0f)},
        {Asin(-0.0f), -0.0f},
        {Acos(1.0f), 0.0f},
        {Acos(-1.0f), std::acos(-1.0f)},
        {Acos(0.0f), std::acos(0.0f)},
        {Atan2(0.0f, 0.0f), 0.0f},
        {Atan2(-0.0f, 0.0f), -0.0f},
        {Atan2(0.0f, -0.0f), std::atan2(0.0f, -0.0f)},
        {Atan2(-0.0f, -1.0f), std::atan2(-0.0f, -1.0f)},
        {Atan2(1.0f, 0.0f), std::atan2(1.0f, 0.0f)},
        {Atan2(-1.0f, -0.0f), std::atan2(-1.0f, -0.0f)},
        {Atan2(1.0f, -1.0f), std::atan2(1.0f, -1.0f)},
        {Atan2(-1.0f, -1.0f), std::atan2(-1.0f, -1.0f)},
        {Atan2(inf, inf), std::atan2(inf, inf)},
        {Atan2(-inf, -inf), std::atan2(-inf, -inf)},
        {Atan2(2.0f, inf), 0.0f},
        {Atan2(2.0f, -inf), std::atan2(2.0f, -inf)},
    };
    for (size_t i = 0; i < std::size(edges); ++i) {
        // Zero and minus zero compare equal, so the sign bit needs a check of its own: without it
        // Sin(-0.0f) could return 0.0f unnoticed.
        EXPECT_EQ(edges[i].ours, edges[i].c) << "edge " << i;
        EXPECT_EQ(std::signbit(edges[i].ours), std::signbit(edges[i].c)) << "edge " << i;
    }
    // NaN equals nothing, not even itself, so these results can't stand in the table above. They
    // come from arguments outside the domain, from infinite angles and from NaN passed in.
    for (float notANumber : {Asin(1.0001f), Acos(-2.0f), Asin(nan), Atan2(nan, 1.0f),
                             Atan2(1.0f, nan), Sin(inf), Cos(-inf), Tan(nan)})
        EXPECT_TRUE(std::isnan(notANumber));
}

// The same arguments give the same bits on every processor the suite runs on: a change here is
// a change of every recorded game's replay.
TEST(CoreTrig, EveryProcessorComputesTheSameBits) {
    uint64_t hash = 1469598103934665603ull;
    // A float fills only four of the eight bytes, so bits starts at zero to give the rest a fixed
    // value. Multiplying after each exclusive or makes the hash depend on the order of the values
    // too; the unsigned product simply wraps.
    auto mix = [&hash](auto value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof value);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    Arguments args;
    for (int i = 0; i < 5000; ++i) {
        const float a = args.Next(-10, 10), b = args.Next(-10, 10), u = args.Next(-1, 1);
        // The comma operator runs these from left to right, which fixes the order of mixing. Asin
        // and Acos get u, since most values of a lie outside their domain.
        mix(Sin(a)), mix(Cos(a)), mix(Tan(a)), mix(Asin(u)), mix(Acos(u)), mix(Atan2(a, b));
        mix(Sin(static_cast<double>(a) / 3)), mix(Cos(static_cast<double>(a) / 3));
    }
    // The seed, the number of rounds and the order of draws and mixing all enter this value, so
    // altering one of them changes it even when the functions stay the same.
    EXPECT_EQ(hash, 0x8068135d2a4d08f7ull);
}

TEST(CoreTrig, RotationAndProjectionHelpersAgreeWithGlm) {
    Arguments args;
    for (int i = 0; i < 200; ++i) {
        // The small shift along y leaves a direction even if all three draws are zero, a vector
        // that can't be normalized.
        const Vec3 axis = glm::normalize(
            Vec3(args.Next(-1, 1), args.Next(-1, 1), args.Next(-1, 1)) + Vec3(0, 0.01f, 0));
        const float angle = args.Next(-7, 7);
        const Quat a = AngleAxis(angle, axis);
        const Quat ga = glm::angleAxis(angle, axis);
        // A quaternion and its negative are the same rotation but differ by a length of 2 here, so
        // the signs have to agree as well.
        EXPECT_NEAR(glm::length(glm::vec4(a.x - ga.x, a.y - ga.y, a.z - ga.z, a.w - ga.w)), 0,
                    1e-6f);
        const Quat b = AngleAxis(args.Next(-7, 7), axis);
        const float t = args.Next(0, 1);
        const Quat s = Slerp(a, b, t), gs = glm::slerp(a, b, t);
        EXPECT_NEAR(glm::length(glm::vec4(s.x - gs.x, s.y - gs.y, s.z - gs.z, s.w - gs.w)), 0,
                    1e-5f);
    }
    // Nearly equal rotations mix straight, as glm's do.
    const Quat q = AngleAxis(0.3f, Vec3(0, 1, 0));
    EXPECT_EQ(Slerp(q, q, 0.25f), glm::slerp(q, q, 0.25f));
    const Mat4 p = PerspectiveLH(glm::radians(60.0f), 9.0f / 16, 0.3f, 1000);
    const Mat4 gp = glm::perspectiveLH_NO(glm::radians(60.0f), 9.0f / 16, 0.3f, 1000.0f);
    // The tolerance scales with the expected entry, so where glm has 0 the match must be exact.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(p[c][r], gp[c][r], 1e-6f * std::abs(gp[c][r]));
}

}  // namespace
}  // namespace hw
