/*
 * Builds 4 × 4 matrices in the row-vector convention: translation sits in the bottom row and
 * products apply left to right. The inverse and the determinant share twelve 2 × 2 minors, which
 * ComputeMinors computes once; the adjugate reuses them. The view and projection builders are the
 * left-handed forms, with depth mapped onto 0..1.
 */
#include "math/PMatrix.h"

#include <cmath>

namespace {

// The 2 × 2 determinants of the top two rows (s) and the bottom two rows (c), from which the
// determinant and the adjugate follow by Laplace expansion.
struct Minors {
    float s[6];
    float c[6];
};

// s comes from rows 0 and 1, c from rows 2 and 3. Each runs over the column pairs (0,1), (0,2),
// (0,3), (1,2), (1,3), (2,3) in that order, and DeterminantOf and Adjugate rely on it.
Minors ComputeMinors(const PMatrix& a) {
    const auto& m = a.m;
    return {{m[0][0] * m[1][1] - m[1][0] * m[0][1], m[0][0] * m[1][2] - m[1][0] * m[0][2],
             m[0][0] * m[1][3] - m[1][0] * m[0][3], m[0][1] * m[1][2] - m[1][1] * m[0][2],
             m[0][1] * m[1][3] - m[1][1] * m[0][3], m[0][2] * m[1][3] - m[1][2] * m[0][3]},
            {m[2][0] * m[3][1] - m[3][0] * m[2][1], m[2][0] * m[3][2] - m[3][0] * m[2][2],
             m[2][0] * m[3][3] - m[3][0] * m[2][3], m[2][1] * m[3][2] - m[3][1] * m[2][2],
             m[2][1] * m[3][3] - m[3][1] * m[2][3], m[2][2] * m[3][3] - m[3][2] * m[2][3]}};
}

// Each top minor is paired with the bottom minor of the other two columns, for example s[0]
// (columns 0,1) with c[5] (columns 2,3). For the identity only s[0] and c[5] are non-zero, both 1,
// giving 1.
float DeterminantOf(const Minors& n) {
    const float* s = n.s;
    const float* c = n.c;
    return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
}

// Row i holds the cofactors of column i of a, so the result is already transposed. Multiplied by
// 1/det it becomes the inverse.
PMatrix Adjugate(const PMatrix& a, const Minors& n) {
    const auto& m = a.m;
    const float* s = n.s;
    const float* c = n.c;
    return {{{m[1][1] * c[5] - m[1][2] * c[4] + m[1][3] * c[3], -m[0][1] * c[5] + m[0][2] * c[4] - m[0][3] * c[3],
              m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3], -m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3]},
             {-m[1][0] * c[5] + m[1][2] * c[2] - m[1][3] * c[1], m[0][0] * c[5] - m[0][2] * c[2] + m[0][3] * c[1],
              -m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1], m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1]},
             {m[1][0] * c[4] - m[1][1] * c[2] + m[1][3] * c[0], -m[0][0] * c[4] + m[0][1] * c[2] - m[0][3] * c[0],
              m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0], -m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0]},
             {-m[1][0] * c[3] + m[1][1] * c[1] - m[1][2] * c[0], m[0][0] * c[3] - m[0][1] * c[1] + m[0][2] * c[0],
              -m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0], m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0]}}};
}

}  // namespace

PMatrix MatrixTranspose(const PMatrix& m) {
    PMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m.m[j][i];
        }
    }
    return r;
}

float MatrixDeterminant(const PMatrix& m) { return DeterminantOf(ComputeMinors(m)); }

PMatrix MatrixInverse(const PMatrix& m, float* determinant) {
    const Minors minors = ComputeMinors(m);
    const float det = DeterminantOf(minors);
    // The determinant is written even when the matrix cannot be inverted, so the caller can tell
    // the identity fallback from a real inverse.
    if (determinant) {
        *determinant = det;
    }
    const float invDet = 1.0f / det;
    // A zero determinant, a NaN, or one so small that 1/det overflows returns the identity rather
    // than a matrix of infinities.
    if (det == 0.0f || !std::isfinite(invDet)) {
        return MatrixIdentity();
    }
    PMatrix r = Adjugate(m, minors);
    for (auto& row : r.m) {
        for (float& e : row) {
            e *= invDet;
        }
    }
    return r;
}

// Translation goes in the fourth row because row vectors multiply on the left.
PMatrix MatrixTranslation(float x, float y, float z) {
    PMatrix r = MatrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

PMatrix MatrixScaling(float x, float y, float z) {
    PMatrix r = MatrixIdentity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

// With row vectors (0, 1, 0) maps to (0, cos, sin), so a positive angle turns y toward z.
PMatrix MatrixRotationX(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    PMatrix r = MatrixIdentity();
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

PMatrix MatrixRotationY(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    PMatrix r = MatrixIdentity();
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

// (1, 0, 0) maps to (cos, sin, 0): at angle π/2 the x axis turns onto y. AppendQuad uses this to
// turn elements.
PMatrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    PMatrix r = MatrixIdentity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

PMatrix MatrixRotationAxis(const PVector3& axis, float angle) {
    // The axis is normalised first, so its length does not scale the rotation.
    const PVector3 v = Vec3Normalize(axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    PMatrix r = MatrixIdentity();
    r.m[0][0] = t * v.x * v.x + c;
    r.m[0][1] = t * v.x * v.y + s * v.z;
    r.m[0][2] = t * v.x * v.z - s * v.y;
    r.m[1][0] = t * v.x * v.y - s * v.z;
    r.m[1][1] = t * v.y * v.y + c;
    r.m[1][2] = t * v.y * v.z + s * v.x;
    r.m[2][0] = t * v.x * v.z + s * v.y;
    r.m[2][1] = t * v.y * v.z - s * v.x;
    r.m[2][2] = t * v.z * v.z + c;
    return r;
}

PMatrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    // Applied left to right: roll about z first, then pitch about x, then yaw about y.
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

PMatrix MatrixLookAtLH(const PVector3& eye, const PVector3& at, const PVector3& up) {
    // The cross products make the three axes orthogonal, so up need not be perpendicular to the
    // view direction. The bottom row moves the eye to the origin.
    const PVector3 zAxis = Vec3Normalize(at - eye);
    const PVector3 xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
    const PVector3 yAxis = Vec3Cross(zAxis, xAxis);
    return {{{xAxis.x, yAxis.x, zAxis.x, 0.0f},
             {xAxis.y, yAxis.y, zAxis.y, 0.0f},
             {xAxis.z, yAxis.z, zAxis.z, 0.0f},
             {-Vec3Dot(xAxis, eye), -Vec3Dot(yAxis, eye), -Vec3Dot(zAxis, eye), 1.0f}}};
}

PMatrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    // After the divide by w, which the 1 in the third row's last column sets to view-space z, z =
    // zNear maps to 0 and z = zFar maps to 1.
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float zScale = zFar / (zFar - zNear);
    return {{{xScale, 0.0f, 0.0f, 0.0f},
             {0.0f, yScale, 0.0f, 0.0f},
             {0.0f, 0.0f, zScale, 1.0f},
             {0.0f, 0.0f, -zNear * zScale, 0.0f}}};
}

PMatrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    // The same depth mapping as the perspective form without the divide. Width and height are
    // scaled onto -1..1 about the centre.
    const float zScale = 1.0f / (zFar - zNear);
    return {{{2.0f / width, 0.0f, 0.0f, 0.0f},
             {0.0f, 2.0f / height, 0.0f, 0.0f},
             {0.0f, 0.0f, zScale, 0.0f},
             {0.0f, 0.0f, -zNear * zScale, 1.0f}}};
}

PMatrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    const float zScale = 1.0f / (zFar - zNear);
    // The bottom row recentres: with left 0 and right 800 the x offset is 800 / -800 = -1, so x =
    // 0 lands on -1 and x = 800 on 1.
    return {{{2.0f / (right - left), 0.0f, 0.0f, 0.0f},
             {0.0f, 2.0f / (top - bottom), 0.0f, 0.0f},
             {0.0f, 0.0f, zScale, 0.0f},
             {(left + right) / (left - right), (top + bottom) / (bottom - top), -zNear * zScale, 1.0f}}};
}

PMatrix MatrixShadow(const PVector4& light, const PPlane& plane) {
    // The plane is normalised first. Each entry is the plane-light dot product on the diagonal,
    // minus plane component i times light component j.
    const PPlane p = PlaneNormalize(plane);
    const float dot = PlaneDot(p, light);
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {light.x, light.y, light.z, light.w};
    PMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = (i == j ? dot : 0.0f) - pv[i] * lv[j];
        }
    }
    return r;
}
