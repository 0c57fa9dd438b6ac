/*
 * Tests CPBoundingBox, an axis-aligned box whose min and max are set directly or from CPObb world
 * bounds, and whose centre and halfExtents come from them through Recompute. Merge recomputes,
 * while MergeNoRecompute and AddShadow only widen min and max and leave the derived fields to the
 * caller. An empty box has min at 1e6 and max at -1e6 on each axis; it merges as nothing and meets
 * no sphere or segment. Parameterized suites probe the segment and sphere tests at and just past
 * the box boundaries.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Render/PBoundingBox.h"
#include "Render/PObb.h"
#include "math/PMath.h"

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const PVector3& expected, const PVector3& actual) {
    EXPECT_NEAR(expected.x, actual.x, kEps);
    EXPECT_NEAR(expected.y, actual.y, kEps);
    EXPECT_NEAR(expected.z, actual.z, kEps);
}

// Setting min and max directly leaves centre and halfExtents stale, so Recompute runs before the
// box is returned.
CPBoundingBox Box(const PVector3& min, const PVector3& max) {
    CPBoundingBox box;
    box.min = min;
    box.max = max;
    box.Recompute();
    return box;
}

CPObb UpdatedObb(const PVector3& centre, const PVector3& halfSize) {
    // w is 1 for the centre, a point, and 0 for the half size, a direction. Update fills in the
    // bounds that SetFromObbs reads.
    CPObb obb({centre.x, centre.y, centre.z, 1}, {halfSize.x, halfSize.y, halfSize.z, 0});
    obb.Update();
    return obb;
}

}  // namespace

TEST(BoundingBoxTest, RecomputeGivesCentreAndHalfExtents) {
    // The centre is the midpoint and the half extents are half the span. x runs from -1 to 3,
    // giving 1 and 2; z runs from 4 to 5, giving 4.5 and 0.5.
    const CPBoundingBox box = Box({-1, 2, 4}, {3, 6, 5});
    ExpectNear({1, 4, 4.5f}, box.centre);
    ExpectNear({2, 2, 0.5f}, box.halfExtents);
}

TEST(BoundingBoxTest, SetFromObbsIsTheUnionOfTheWorldBounds) {
    CPObb turned({0, 0, 0, 1}, {2, 1, 1, 0});
    // The quarter turn swaps the x and y half sizes, so after the move the turned box spans x -1
    // to 1, y -2 to 2 and z 9 to 11.
    turned.SetWorld(MatrixRotationZ(kHalfPi) * MatrixTranslation(0, 0, 10));
    turned.Update();
    const std::vector<CPObb> boxes = {UpdatedObb({5, 5, 5}, {1, 1, 1}), turned};

    CPBoundingBox box;
    box.SetFromObbs(boxes);
    // Taking the union with the cube from 4 to 6, min takes -1, -2 and 4 and max takes 6, 6 and
    // 11. Their midpoint is the centre (2.5, 2, 7.5).
    ExpectNear({-1, -2, 4}, box.min);
    ExpectNear({6, 6, 11}, box.max);
    ExpectNear({2.5f, 2, 7.5f}, box.centre);

    // SetFromObb replaces the bounds rather than widening them.
    box.SetFromObb(turned);
    ExpectNear({-1, -2, 9}, box.min);
    ExpectNear({1, 2, 11}, box.max);
    ExpectNear({1, 2, 1}, box.halfExtents);
}

TEST(BoundingBoxTest, NoBoxesGiveTheEmptyBoxWhichMergesAsNothing) {
    CPBoundingBox none = Box({1, 1, 1}, {2, 2, 2});
    // An empty list resets min and max to the empty values but does not recompute, so the centre
    // keeps 1.5.
    none.SetFromObbs({});
    EXPECT_EQ((PVector3{1e6f, 1e6f, 1e6f}), none.min);
    EXPECT_EQ((PVector3{-1e6f, -1e6f, -1e6f}), none.max);
    ExpectNear({1.5f, 1.5f, 1.5f}, none.centre);  // untouched

    CPBoundingBox parent = Box({-3, 0, 2}, {4, 5, 6});
    const CPBoundingBox before = parent;
    // Taking each component's min with 1e6 and max with -1e6 keeps the parent's own values.
    parent.Merge(none);
    EXPECT_EQ(before.min, parent.min);
    EXPECT_EQ(before.max, parent.max);
    EXPECT_EQ(before.centre, parent.centre);
    EXPECT_EQ(before.halfExtents, parent.halfExtents);

    // An empty box spreads nothing around a point; a real one its own half extents.
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ((PVector3{0, 0, 0}), none.HalfExtentsOrZero());
    EXPECT_FALSE(parent.IsEmpty());
    EXPECT_EQ(parent.halfExtents, parent.HalfExtentsOrZero());

    // A default box is empty too, and meets nothing.
    const CPBoundingBox fresh;
    EXPECT_EQ(none.min, fresh.min);
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_FALSE(fresh.IntersectsSphere({0, 0, 0}, 100));
    EXPECT_FALSE(fresh.IntersectsSegment({0, 0, -50}, {0, 0, 1}, 100));
}

TEST(BoundingBoxTest, MergeWidensPerComponentAndRecomputes) {
    CPBoundingBox box = Box({0, 0, 0}, {1, 1, 1});
    // Each axis widens on its own: min x takes -2 from the second box and max y takes 3, while the
    // rest stay 0 and 1.
    box.Merge(Box({-2, 0.5f, 0.5f}, {0.5f, 3, 0.5f}));
    EXPECT_EQ((PVector3{-2, 0, 0}), box.min);
    EXPECT_EQ((PVector3{1, 3, 1}), box.max);
    ExpectNear({-0.5f, 1.5f, 0.5f}, box.centre);

    CPBoundingBox lazy = Box({0, 0, 0}, {1, 1, 1});
    // Only min and max change; the centre still reflects the 0 to 1 box.
    lazy.MergeNoRecompute(Box({-2, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(-2.0f, lazy.min.x);
    ExpectNear({0.5f, 0.5f, 0.5f}, lazy.centre);  // not recomputed
}

TEST(BoundingBoxTest, AddShadowIncludesTheShadowOnTheGround) {
    // A light along (1, 0, −1) casts the box's shadow onto z = 0, shifted in +x by each corner's height.
    const PMatrix shadow = MatrixShadow({-1, 0, 1, 0}, {0, 0, 1, 0});
    CPBoundingBox box = Box({0, 0, 2}, {1, 1, 3});
    // The top corners at z = 3 land 3 further along x on z = 0, so max x grows from 1 to 4 and min
    // z drops to 0.
    box.AddShadow(shadow);
    ExpectNear({0, 0, 0}, box.min);
    ExpectNear({4, 1, 3}, box.max);
    ExpectNear({0.5f, 0.5f, 2.5f}, box.centre);  // the caller recomputes
}

struct BoxSegmentCase {
    const char* name;
    PVector3 origin;
    PVector3 direction;
    float length;
    bool meets;
};

void PrintTo(const BoxSegmentCase& c, std::ostream* out) { *out << c.name; }

class BoundingBoxSegmentTest : public ::testing::TestWithParam<BoxSegmentCase> {};

TEST_P(BoundingBoxSegmentTest, SeparatingAxes) {
    const BoxSegmentCase& c = GetParam();
    const CPBoundingBox box = Box({-1, -1, -1}, {1, 1, 1});
    // The direction is normalized here, so each case's length is measured in world units along the
    // segment.
    EXPECT_EQ(c.meets, box.IntersectsSegment(c.origin, Vec3Normalize(c.direction), c.length));
}

// Contact with a face or slab counts as meeting. From x = -5, a length of 4 ends at x = -1 and
// meets, while 3.9 ends at -1.1 and does not. DiagonalPastTheCorner runs along x + y = 3, passing
// 1/√2 from the corner (1, 1) even though its x and y ranges both overlap the box.
// DiagonalAcrossTheCorner runs along x + y = 1.5 and enters it.
INSTANTIATE_TEST_SUITE_P(Cases, BoundingBoxSegmentTest,
                         ::testing::Values(BoxSegmentCase{"Through", {-5, 0, 0}, {1, 0, 0}, 10, true},
                                           BoxSegmentCase{"StopsShort", {-5, 0, 0}, {1, 0, 0}, 3.9f, false},
                                           BoxSegmentCase{"EndsOnTheFace", {-5, 0, 0}, {1, 0, 0}, 4, true},
                                           BoxSegmentCase{"InsideEntirely", {-0.5f, 0, 0}, {1, 0, 0}, 0.5f, true},
                                           BoxSegmentCase{"StartsInside", {0, 0, 0}, {0, 1, 0}, 10, true},
                                           BoxSegmentCase{"PointsAway", {-5, 0, 0}, {-1, 0, 0}, 10, false},
                                           BoxSegmentCase{"Beside", {-5, 1.5f, 0}, {1, 0, 0}, 10, false},
                                           BoxSegmentCase{"TouchesTheSlab", {-5, 1, 0}, {1, 0, 0}, 10, true},
                                           // Diagonal in the xy plane passing the corner (1, 1) at a distance: only the
                                           // cross axis separates it.
                                           BoxSegmentCase{"DiagonalPastTheCorner", {0, 3, 0}, {1, -1, 0}, 6, false},
                                           BoxSegmentCase{"DiagonalAcrossTheCorner", {0, 1.5f, 0}, {1, -1, 0}, 6, true},
                                           BoxSegmentCase{"SlantedThrough", {-3, -2, -4}, {1, 0.7f, 1.5f}, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SphereCase {
    const char* name;
    PVector3 point;
    float radius;
    bool meets;
};

void PrintTo(const SphereCase& c, std::ostream* out) { *out << c.name; }

class BoundingBoxSphereTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(BoundingBoxSphereTest, DistanceToTheBox) {
    const SphereCase& c = GetParam();
    // The box spans 0 to 2, 0 to 4 and 0 to 6. Touching counts: (3, 2, 3) lies exactly 1 from the
    // face x = 2, while 3.01 misses. (-1, -1, -1) is √3, about 1.732, from the minimum corner,
    // which is inside 1.8.
    const CPBoundingBox box = Box({0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(c.meets, box.IntersectsSphere(c.point, c.radius));
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundingBoxSphereTest,
                         ::testing::Values(SphereCase{"CentreInside", {1, 1, 1}, 0, true},
                                           SphereCase{"OnTheSurfaceRadiusZero", {2, 1, 3}, 0, true},
                                           SphereCase{"OffAFace", {3, 2, 3}, 1, true},
                                           SphereCase{"JustOffAFace", {3.01f, 2, 3}, 1, false},
                                           // The corner (2, 4, 6) lies √3 from (3, 5, 7).
                                           SphereCase{"NearACorner", {3, 5, 7}, 1.74f, true},
                                           SphereCase{"ShortOfACorner", {3, 5, 7}, 1.73f, false},
                                           SphereCase{"BelowTheMinimum", {-1, -1, -1}, 1.8f, true}),
                         [](const auto& info) { return std::string(info.param.name); });
