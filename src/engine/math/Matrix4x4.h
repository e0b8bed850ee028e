/*
 * Builds, combines, applies and inverts transforms for 3D points and directions. TRS makes a
 * matrix from position, rotation and scale, and Translate, Scale and Rotate are TRS with the other
 * parts neutral. Products chain transforms with the right-hand one acting first, and the Multiply
 * methods apply the result to a vector. The methods return new values and leave their operands
 * alone; only the non-const element accessor, or m itself, changes a matrix in place.
 */
#pragma once
// 4x4 affine/projective matrix, column vectors (p' = M p), stored row-major.
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

struct Matrix4x4 {
    // The default is the identity, which identity() and the singular case of inverse() both rely
    // on.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr float operator()(int row, int col) const { return m[row * 4 + col]; }
    constexpr float& operator()(int row, int col) { return m[row * 4 + col]; }
    // Exact comparison with no tolerance, so two matrices that reach the same transform by
    // different arithmetic may differ.
    bool operator==(const Matrix4x4& o) const {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }

    static constexpr Matrix4x4 identity() { return {}; }

    // Scales first, then rotates, then moves. With scale 2, a quarter turn about z and position
    // (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (0, 2, 0), then (5, 2, 0). The
    // rotation must have unit length, as it is not normalised here.
    static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s) {
        Quaternion q = r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        Matrix4x4 o;
        // Each of the first three columns is a rotated axis times that axis's scale; the fourth is
        // the position. Scaling rows instead would apply the scale after the rotation.
        o.m[0] = (1 - 2 * (yy + zz)) * s.x; o.m[1] = 2 * (xy - wz) * s.y;       o.m[2] = 2 * (xz + wy) * s.z;       o.m[3] = t.x;
        o.m[4] = 2 * (xy + wz) * s.x;       o.m[5] = (1 - 2 * (xx + zz)) * s.y; o.m[6] = 2 * (yz - wx) * s.z;       o.m[7] = t.y;
        o.m[8] = 2 * (xz - wy) * s.x;       o.m[9] = 2 * (yz + wx) * s.y;       o.m[10] = (1 - 2 * (xx + yy)) * s.z; o.m[11] = t.z;
        o.m[12] = 0; o.m[13] = 0; o.m[14] = 0; o.m[15] = 1;
        return o;
    }
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
    static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::zero(), q, Vector3::one()); }

    // (A * B) applied to a point equals A applied to the result of B, so a parent's matrix goes on
    // the left of its child's.
    Matrix4x4 operator*(const Matrix4x4& b) const {
        Matrix4x4 o;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += m[r * 4 + k] * b.m[k * 4 + c];
                o.m[r * 4 + c] = s;
            }
        return o;
    }

    // Leaves out the bottom row, which is right for TRS matrices and their products, where that
    // row is 0 0 0 1. A projection needs MultiplyPoint.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    Vector3 MultiplyPoint(Vector3 p) const {
        Vector3 r = MultiplyPoint3x4(p);
        float w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
        // The perspective divide. It is skipped for w of 1, where it changes nothing, and for w of
        // 0, where the undivided point is returned.
        return (w != 0 && w != 1) ? r / w : r;
    }
    // Leaves out the translation column, as a direction has no position. Scale still applies, so a
    // unit vector may come back with another length.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
    Vector3 GetPosition() const { return {m[3], m[7], m[11]}; }

    // General inverse; identity when singular.
    Matrix4x4 inverse() const {
        const float* a = m;
        float inv[16];
        // Sixteen signed 3x3 determinants, the cofactors, stored already transposed: inv[4]
        // belongs to a[1], not a[4]. The signs and indices follow that layout, so an edit to one
        // term must keep it.
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Expands the determinant along the first row, reusing the four cofactors that belong to
        // a[0] to a[3].
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        Matrix4x4 o;
        // The limit is absolute, so very small scales count as singular too: a uniform scale of
        // 1e-11 has a determinant of 1e-33. The caller gets the identity with no other sign of
        // failure.
        if (std::fabs(det) < 1e-30f) return o;
        float id = 1.0f / det;
        // Dividing the transposed cofactors by the determinant gives the inverse. For a plain move
        // of 5 along x, inv[3] is -5 and the determinant is 1, so the result moves back by 5.
        for (int i = 0; i < 16; ++i) o.m[i] = inv[i] * id;
        return o;
    }
};

}  // namespace Engine
