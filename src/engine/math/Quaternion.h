/*
 * Represents rotations and converts them to and from axis-angle and Euler form. AngleAxis is the
 * base that Euler builds on, the two products combine rotations or turn a vector, and eulerAngles
 * reads the angles back. The Slerp pair blends between two rotations. The constructor and the
 * products do not normalise, so callers must supply unit values or call Normalized themselves.
 */
#pragma once
// Unit quaternion rotations. Euler angles are in degrees and apply z, then x,
// then y (the convention the 2D scenes were authored in: z is the in-plane angle).
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace Engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // The right-hand rotation acts first, and swapping the operands generally gives a different
    // rotation.
    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w,
                w * b.w - x * b.x - y * b.y - z * b.z};
    }

    // Uses t = 2(q x v), then v + w t + q x t, which is cheaper than two quaternion products and
    // holds only for unit length. A quarter turn about z (z = w = 0.7071) takes (1, 0, 0) through
    // t = (0, 1.414, 0) to (0, 1, 0).
    Vector3 operator*(const Vector3& v) const {
        // v' = q v q*, expanded.
        float tx = 2 * (y * v.z - z * v.y);
        float ty = 2 * (z * v.x - x * v.z);
        float tz = 2 * (x * v.y - y * v.x);
        return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
                v.z + w * tz + (x * ty - y * tx)};
    }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // A length near zero has no direction to keep, so it becomes the identity instead of a
    // division by zero.
    Quaternion Normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        return m > 1e-12f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }

    // Negating the vector part is the inverse only at unit length.
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.Normalized();
        // Half the angle, because rotating a vector applies the quaternion twice, once on each
        // side.
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }

    static Quaternion Euler(float ex, float ey, float ez) {
        Quaternion qx = AngleAxis(ex, {1, 0, 0});
        Quaternion qy = AngleAxis(ey, {0, 1, 0});
        Quaternion qz = AngleAxis(ez, {0, 0, 1});
        return qy * qx * qz;
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    // Degrees, each in [0, 360).
    Vector3 eulerAngles() const {
        // The values below are the entries of the matching rotation matrix that the angles can be
        // read from; -m12 is the sine of the x angle.
        Quaternion q = Normalized();
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        float m12 = 2 * (q.y * q.z - q.w * q.x);
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        // Rounding can push the sine just past 1, where asin would return NaN.
        float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
        float ax = std::asin(sx);
        float ay, az;
        if (std::fabs(sx) < 0.99999f) {
            ay = std::atan2(m02, m22);
            az = std::atan2(m10, m11);
        } else {
            // With x near 90 or -90 degrees, y and z turn about the same line and only their
            // combination is known. It all goes to y, so the angles may differ from those given to
            // Euler while the rotation matches.
            ay = std::atan2(-m20, m00);
            az = 0;
        }
        auto wrap = [](float rad) {
            float d = rad * Mathf::Rad2Deg;
            d = std::fmod(d, 360.0f);
            if (d < 0) d += 360.0f;
            // Stops a tiny negative rounding error from reading as almost 360 instead of 0.
            if (d >= 359.9995f) d = 0;
            return d;
        };
        return {wrap(ax), wrap(ay), wrap(az)};
    }

    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // q and -q are the same rotation, so the sign of the dot product is ignored.
        float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
        // acos is imprecise close to 1, so differences below about 0.16 degrees count as 0.
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * Mathf::Rad2Deg;
    }

    static Quaternion SlerpUnclamped(const Quaternion& a, Quaternion b, float t) {
        float d = Dot(a, b);
        // Flipping b keeps its rotation but makes the blend take the shorter way round.
        if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
        // For nearly equal rotations sin(th) approaches 0 and the division below would break down,
        // so a straight blend, normalised, stands in.
        if (d > 0.9995f) {
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                              a.w + (b.w - a.w) * t}.Normalized();
        }
        float th = std::acos(d);
        float s = std::sin(th);
        // The weights keep unit length and an even turning speed. At t = 0.5 and th = 90 degrees
        // both are 0.7071.
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
};

}  // namespace Engine
