/*
 * Provides printable forms of the math types, plus gtest assertion helpers that compare them
 * component by component within kTolerance unless another tolerance is given. Each Near overload
 * gives NearlyEqual the address of the first float and a count of 3, 4 or 16. NearlyEqual reads
 * the components as one contiguous run: x, y, z, w, or the matrix entries row by row. A failure
 * names the first differing component and prints both whole values through the operator<<
 * overloads. SameRotation also accepts the negated quaternion.
 */
#pragma once
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "math/PMath.h"

// Component-wise comparisons with a tolerance, reporting both values on failure.

inline constexpr float kTolerance = 1e-5f;

inline std::ostream& operator<<(std::ostream& out, const PVector3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& out, const PVector4& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

inline std::ostream& operator<<(std::ostream& out, const PQuaternion& q) {
    return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// Each row goes on its own line, so a failing matrix prints as a 4 × 4 grid.
inline std::ostream& operator<<(std::ostream& out, const PMatrix& m) {
    for (const auto& row : m.m) {
        out << "\n  [" << row[0] << ", " << row[1] << ", " << row[2] << ", " << row[3] << "]";
    }
    return out;
}

template <typename T>
::testing::AssertionResult NearlyEqual(const float* a, const float* b, int count, const T& va, const T& vb, float tol) {
    for (int i = 0; i < count; ++i) {
        // The test is written as a negated <=, so a NaN in either value fails every comparison and
        // counts as a difference.
        if (!(std::fabs(a[i] - b[i]) <= tol)) {
            return ::testing::AssertionFailure() << va << " differs from " << vb << " at component " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const PVector3& a, const PVector3& b, float tol = kTolerance) {
    return NearlyEqual(&a.x, &b.x, 3, a, b, tol);
}

inline ::testing::AssertionResult Near(const PVector4& a, const PVector4& b, float tol = kTolerance) {
    return NearlyEqual(&a.x, &b.x, 4, a, b, tol);
}

inline ::testing::AssertionResult Near(const PMatrix& a, const PMatrix& b, float tol = kTolerance) {
    return NearlyEqual(&a.m[0][0], &b.m[0][0], 16, a, b, tol);
}

inline ::testing::AssertionResult Near(const PQuaternion& a, const PQuaternion& b, float tol = kTolerance) {
    return NearlyEqual(&a.x, &b.x, 4, a, b, tol);
}

// q and −q are the same rotation.
inline ::testing::AssertionResult SameRotation(const PQuaternion& a, const PQuaternion& b, float tol = kTolerance) {
    const PQuaternion negB{-b.x, -b.y, -b.z, -b.w};
    if (Near(a, b, tol) || Near(a, negB, tol)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a << " is not the rotation " << b;
}

// For example, Degrees(90) gives kPi / 2.
inline float Degrees(float degrees) { return degrees * kPi / 180.0f; }
