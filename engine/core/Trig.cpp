/*
 * Computes sine, cosine, tangent and their inverses from series and basic arithmetic in double,
 * and builds rotations and a projection on them. Forward functions go through SinCos, which folds
 * the angle into a small range around zero and picks signs by quadrant. The inverse ones all go
 * through Atan2d, which folds its point into the first quadrant and a ratio of at most 1. Float
 * versions do the work in double and round at the end.
 */
#include "engine/core/Trig.h"

#include <cmath>
#include <limits>

namespace hw {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPiD = 3.141592653589793;
constexpr double kHalfPiD = 1.5707963267948966;
constexpr double kTwoOverPi = 0.6366197723675814;
// pi/2 in three parts. The first two have 33 significant bits, so that k times each is exact for
// |k| below 2^20 and the reduction loses nothing there.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// Sine and cosine of |r| <= pi/4 by their series, to beyond double precision there (1/n!).
double SinNear(double r) {
    const double r2 = r * r;
    // Nested from the highest power down, ending at r^17/17!. The sum is a small correction to r,
    // so its rounding hardly touches the result.
    const double p = -1.6666666666666666e-01 +
                     r2 * (8.333333333333333e-03 +
                           r2 * (-1.984126984126984e-04 +
                                 r2 * (2.7557319223985893e-06 +
                                       r2 * (-2.505210838544172e-08 +
                                             r2 * (1.6059043836821613e-10 +
                                                   r2 * (-7.647163731819816e-13 +
                                                         r2 * 2.8114572543455206e-15))))));
    return r + r * r2 * p;
}

double CosNear(double r) {
    const double r2 = r * r;
    const double p = 4.1666666666666664e-02 +
                     r2 * (-1.388888888888889e-03 +
                           r2 * (2.48015873015873e-05 +
                                 r2 * (-2.755731922398589e-07 +
                                       r2 * (2.08767569878681e-09 +
                                             r2 * (-1.1470745597729725e-11 +
                                                   r2 * (4.779477332387385e-14 +
                                                         r2 * -1.5619206968586225e-16))))));
    return 1.0 - 0.5 * r2 + r2 * r2 * p;
}

// Sine and cosine of x = r + quadrant * pi/2.
void SinCos(double x, double& s, double& c) {
    if (!std::isfinite(x)) {
        s = c = kNaN;
        return;
    }
    // The nearest multiple of pi/2 leaves |r| at about pi/4 or less. For x = 2, k is 1 and r is
    // 0.4292, so the sine is cos(0.4292) = 0.909 and the cosine -sin(0.4292) = -0.416.
    const double k = std::nearbyint(x * kTwoOverPi);
    // The parts must be subtracted in this order, largest first; regrouping them would lose the
    // low digits.
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const double sr = SinNear(r), cr = CosNear(r);
    // k modulo 4, rounded down so that negative angles work too: k = -1 gives 3. It is taken in
    // double because a large k would not fit an int.
    switch (static_cast<int>(k - 4.0 * std::floor(k * 0.25))) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            s = cr, c = -sr;
            break;
        case 2:
            s = -sr, c = -cr;
            break;
        default:
            s = -cr, c = sr;
            break;
    }
}

// The arc tangent of 0 <= t <= 1. Halving the angle twice brings t to at most tan(pi/16), where
// twelve terms of the series reach double precision.
double AtanUnit(double t) {
    // Uses tan(a/2) = t / (1 + sqrt(1 + t*t)): t = 1 becomes 0.4142, then 0.1989. The factor 4 at
    // the end undoes both halvings.
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double p = 0;
    for (int k = 12; k >= 1; --k) p = p * t2 + (k % 2 ? -1.0 : 1.0) / (2 * k + 1);
    return 4.0 * (t + t * t2 * p);
}

double Atan2d(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    const double ax = std::fabs(x), ay = std::fabs(y);
    // The angle of (|x|, |y|) comes first. A zero y is taken out before the division, which would
    // be 0/0 at the origin, and two infinities likewise. Dividing the smaller by the larger keeps
    // AtanUnit in its range.
    double a;
    if (ay == 0)
        a = 0;
    else if (std::isinf(ax) && std::isinf(ay))
        a = kPiD / 4;
    else if (ay <= ax)
        a = AtanUnit(ay / ax);
    else
        a = kHalfPiD - AtanUnit(ax / ay);
    // Mirrors the angle back: for (-1, -1), pi/4 becomes 3pi/4 here and -3pi/4 with the sign of y.
    // A negative zero x counts as negative.
    if (std::signbit(x)) a = kPiD - a;
    return std::copysign(a, y);
}

}  // namespace

double Sin(double radians) {
    if (radians == 0) return radians;  // keeps the sign of a zero
    double s, c;
    SinCos(radians, s, c);
    return s;
}

double Cos(double radians) {
    double s, c;
    SinCos(radians, s, c);
    return c;
}

float Sin(float radians) {
    return static_cast<float>(Sin(static_cast<double>(radians)));
}

float Cos(float radians) {
    return static_cast<float>(Cos(static_cast<double>(radians)));
}

float Tan(float radians) {
    // The reduction would turn -0 into +0, as for Sin.
    if (radians == 0) return radians;
    double s, c;
    SinCos(radians, s, c);
    return static_cast<float>(s / c);
}

float Asin(float x) {
    // Written as a negated test so that NaN is refused as well.
    if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    // The angle of the point (sqrt(1 - d*d), d) on the unit circle. The factored form keeps its
    // digits when |d| is near 1.
    return static_cast<float>(Atan2d(d, std::sqrt((1 - d) * (1 + d))));
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    return static_cast<float>(Atan2d(std::sqrt((1 - d) * (1 + d)), d));
}

float Atan2(float y, float x) {
    const double a = Atan2d(y, x);
    return std::isnan(a) ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(a);
}

Quat AngleAxis(float radians, Vec3 axis) {
    // The result is a unit quaternion only if the axis has unit length.
    return Quat(Cos(radians * 0.5f), axis * Sin(radians * 0.5f));
}

Quat Slerp(Quat from, Quat to, float t) {
    // glm::slerp's steps: the shorter arc, and a straight mix where the two nearly agree.
    Quat z = to;
    float cosTheta = glm::dot(from, to);
    // q and -q are the same rotation, so negating one end picks the shorter way round.
    if (cosTheta < 0) {
        z = -to;
        cosTheta = -cosTheta;
    }
    // Also keeps Acos from an argument rounded above 1, and the division below from a sine of
    // zero.
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon())
        return Quat(glm::mix(from.w, z.w, t), glm::mix(from.x, z.x, t), glm::mix(from.y, z.y, t),
                    glm::mix(from.z, z.z, t));
    const float angle = Acos(cosTheta);
    return (Sin((1.0f - t) * angle) * from + Sin(t * angle) * z) / Sin(angle);
}

Mat4 PerspectiveLH(float fieldOfViewRadians, float aspect, float nearClip, float farClip) {
    // Depth runs from -1 to 1: with near 1 and far 3, z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives
    // (6 - 3) / 3 = 1. The two clip distances must differ.
    const float tanHalf = Tan(fieldOfViewRadians / 2.0f);
    Mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    m[2][2] = (farClip + nearClip) / (farClip - nearClip);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * farClip * nearClip) / (farClip - nearClip);
    return m;
}

}  // namespace hw
