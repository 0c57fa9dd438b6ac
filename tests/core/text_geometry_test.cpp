/*
 * Checks the geometry helpers against known values. The inverse trigonometry must stay finite for
 * inputs just outside [-1, 1]. The ray and plane distance must return -1 for rays that never meet
 * the plane. The point-in-triangle test must work whichever axis-aligned plane the triangle lies
 * in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/GeometryHelpers.h"

namespace {

TEST(GeometryHelpers, ClampedInverseTrigonometry) {
    // 1.0000001f is outside the domain of acos, and the expected exact 0 means the input is
    // clamped to 1 rather than producing NaN.
    EXPECT_EQ(ClampedAcos(1.0000001f), 0.0f);
    EXPECT_FLOAT_EQ(ClampedAcos(-1.5f), std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(ClampedAcos(0.0f), std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(ClampedAsin(2.0f), std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(ClampedAsin(-2.0f), -std::numbers::pi_v<float> / 2);
    EXPECT_FALSE(std::isnan(ClampedAcos(1.0000001f)));
    EXPECT_EQ(FAbs(-2.5f), 2.5f);
}

TEST(GeometryHelpers, RayPlaneDistance) {
    const PPlane ground{0.0f, 0.0f, 1.0f, 0.0f};  // z = 0, front side up
    EXPECT_FLOAT_EQ(RayPlaneDistance({0, 0, 10}, {0, 0, -1}, ground), 10.0f);
    // The direction has length 2, so the 10 units of height give 10 / 2 = 5, and the x and y
    // offsets of the origin do not change the result.
    EXPECT_FLOAT_EQ(RayPlaneDistance({3, 4, 10}, {0, 0, -2}, ground), 5.0f) << "in units of the direction";
    EXPECT_EQ(RayPlaneDistance({0, 0, 10}, {0, 0, 1}, ground), -1.0f) << "along the normal";
    EXPECT_EQ(RayPlaneDistance({0, 0, 10}, {1, 0, 0}, ground), -1.0f) << "parallel";
    // The origin at z = -4 moving down meets z = 0 at t = -4, which is returned as a negative
    // distance instead of the -1 miss value.
    EXPECT_FLOAT_EQ(RayPlaneDistance({0, 0, -4}, {0, 0, -1}, ground), -4.0f) << "behind the origin";
    const PPlane shifted{0.0f, 0.0f, 1.0f, -2.0f};  // z = 2
    // The plane values satisfy z - 2 = 0, so from z = 10 the ray travels 8.
    EXPECT_FLOAT_EQ(RayPlaneDistance({0, 0, 10}, {0, 0, -1}, shifted), 8.0f);
}

TEST(GeometryHelpers, PointInTriangleOnEachProjection) {
    struct Case {
        PVector3 point, a, b, c;
        bool inside;
    } cases[] = {
        {{0.2f, 0.2f, 5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},  // in the xy plane
        {{0.8f, 0.8f, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},
        {{-0.1f, 0.2f, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},
        {{0.2f, 7, 0.2f}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, true},  // in the xz plane
        {{0.9f, 7, 0.9f}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, false},
        {{3, 0.3f, 0.3f}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},  // in the yz plane
        {{3, 0.3f, -0.3f}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
        {{0.5f, 0.25f, 0}, {0, 0, 0}, {2, 0, 0}, {1, 2, 0}, true},
        {{1.9f, 1.5f, 0}, {0, 0, 0}, {2, 0, 0}, {1, 2, 0}, false},
    };
    // The off-plane coordinate (5, 7 or 3) puts each point far from its triangle's plane, so only
    // the projection onto that plane decides the answer.
    for (const Case& c : cases) {
        EXPECT_EQ(PointInTriangle(c.point, c.a, c.b, c.c), c.inside)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

}  // namespace
