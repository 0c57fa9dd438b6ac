/*
 * Checks the narrow-phase contact routines against poses worked out by hand. Most cases are
 * PairCase rows that ExpectContact runs through the dispatcher PhysicsCollideGeometries. For each
 * pair the dispatcher must report whether the shapes overlap and, if they do, give a normal
 * pointing from the second shape toward the first, a depth, and two points that differ by exactly
 * the depth along that normal. Other tests call the per-pair routines directly, compare
 * capsule–triangle contacts with a slow segment–triangle reference, check degenerate poses only
 * for finite output, and exercise terrain candidates, triangle modes and materials.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/engine/PhysicsOrientedBox.h"
#include "physics/engine/PhysicsPrimitiveTests.h"
#include "physics/physics_fixture.h"
#include "physics/segment_triangle_reference.h"
#include "physics/shape_fixture.h"

namespace {

// A quarter turn in radians; the crossed-edge cases halve it for a 45° turn.
constexpr float kHalfPi = 1.5707963f;

// One expected outcome: shape a posed by ta against shape b posed by tb. normal and depth are read
// only when touches is true, so rows that do not touch leave them empty.
struct PairCase {
    std::string name;
    PhysicsGeometry a;
    PhysicsTransform ta;
    PhysicsGeometry b;
    PhysicsTransform tb;
    bool touches;
    PhysicsVector normal;
    float depth;
};

void ExpectContact(const PairCase& c) {
    PhysicsTestResult result;
    // The dispatcher writes a material, but this helper never checks it.
    int32_t material = 0;
    const bool touches = PhysicsCollideGeometries(result, material, c.a, c.ta, c.b, c.tb);
    // ASSERT_EQ inside a helper returns from the helper alone, so a row with the wrong verdict
    // still lets the remaining rows run.
    ASSERT_EQ(touches, c.touches) << c.name;
    if (!touches) return;
    EXPECT_NEAR(result.normal.x, c.normal.x, 1e-4f) << c.name;
    EXPECT_NEAR(result.normal.y, c.normal.y, 1e-4f) << c.name;
    EXPECT_NEAR(result.normal.z, c.normal.z, 1e-4f) << c.name;
    EXPECT_NEAR(result.depth, c.depth, 1e-4f) << c.name;
    // The second point lies the depth along the normal from the first.
    const PhysicsVector step = result.second - (result.first + result.normal * result.depth);
    EXPECT_LT(Length(step), 1e-4f) << c.name << " first " << result.first << " second " << result.second;
}

// The 0.99 rows show the unit boxes have half-extent 0.5 (1 - 0.99 = 0.01 overlap). The expected
// depth is the least overlap: "side by side" overlaps 0.1 in x, 0.8 in y and 0.9 in z, so x gives
// depth 0.1. Boxes exactly touching at 1.0 count as apart. "corner on a face" puts a corner
// sqrt(3)/2 below the centre, 0.02 under the top (z 0.5) of the 4 by 4 by 1 slab.
TEST(PhysicsNarrowPhase, BoxPairs) {
    const PhysicsGeometry unit = Box(1, 1, 1);
    // The angle between the diagonal (1, 1, 1) and the z axis is about 0.955 rad.
    const float cornerDown = std::acos(1 / std::sqrt(3.0f));  // turns the (1, 1, 1) corner onto -z
    // The axis (1, -1, 0) is perpendicular to that diagonal, so the turn moves the corner within
    // the plane that holds the diagonal and z.
    const PhysicsQuaternion corner = AxisAngle({1, -1, 0, 0}, -cornerDown);
    // clang-format off
    const std::vector<PairCase> cases = {
        {"face on face", unit, Place({0, 0, 0.99f, 0}), unit, Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.01f},
        {"upper turned about x", unit, Place({0, 0, 0.99f, 0}, AxisAngle({1, 0, 0, 0}, kHalfPi)), unit,
         Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.01f},
        {"upper turned about y", unit, Place({0, 0, 0.99f, 0}, AxisAngle({0, 1, 0, 0}, kHalfPi)), unit,
         Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.01f},
        {"upper turned about z", unit, Place({0, 0, 0.99f, 0}, AxisAngle({0, 0, 1, 0}, kHalfPi)), unit,
         Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.01f},
        {"upper below", unit, Place({0, 0, -0.99f, 0}), unit, Place({0, 0, 0, 0}), true, {0, 0, -1, 0}, 0.01f},
        {"side by side", unit, Place({0.9f, 0.2f, 0.1f, 0}), unit, Place({0, 0, 0, 0}), true, {1, 0, 0, 0}, 0.1f},
        {"deep", unit, Place({0, 0, 0.3f, 0}), unit, Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.7f},
        {"just apart", unit, Place({0, 0, 1.001f, 0}), unit, Place({0, 0, 0, 0}), false, {}, 0},
        {"touching", unit, Place({0, 0, 1.0f, 0}), unit, Place({0, 0, 0, 0}), false, {}, 0},
        {"crossed edges", unit, Place({0, 0, std::sqrt(2.0f) - 0.05f, 0}, AxisAngle({1, 0, 0, 0}, kHalfPi / 2)), unit,
         Place({0, 0, 0, 0}, AxisAngle({0, 1, 0, 0}, kHalfPi / 2)), true, {0, 0, 1, 0}, 0.05f},
        {"corner on a face", unit, Place({0, 0, 0.5f + std::sqrt(3.0f) / 2 - 0.02f, 0}, corner), Box(4, 4, 1),
         Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.02f},
    };
    // clang-format on
    for (const PairCase& c : cases) ExpectContact(c);
}

// A box turned 45° about x presents an edge along x at its centre minus sqrt(2)/2, and one turned
// 45° about y presents an edge along y at sqrt(2)/2. With the upper centre at sqrt(2) - 0.05, the
// edges overlap by 0.05 and cross above the origin. first lies on the upper box's edge and second
// on the lower box's edge.
TEST(PhysicsNarrowPhase, CrossedEdgesMeetAtTheirClosestPoints) {
    const PhysicsGeometry unit = Box(1, 1, 1);
    PhysicsTestResult result;
    ASSERT_TRUE(PhysicsCollideBoxBox(result, unit,
                                     Place({0, 0, std::sqrt(2.0f) - 0.05f, 0}, AxisAngle({1, 0, 0, 0}, kHalfPi / 2)),
                                     unit, Place({0, 0, 0, 0}, AxisAngle({0, 1, 0, 0}, kHalfPi / 2))));
    EXPECT_TRUE(result.edgeContact);
    EXPECT_NEAR(result.first.z, std::sqrt(2.0f) / 2 - 0.05f, 1e-4f);
    EXPECT_NEAR(result.second.z, std::sqrt(2.0f) / 2, 1e-4f);
    EXPECT_NEAR(result.first.x, 0.0f, 1e-4f);
    EXPECT_NEAR(result.first.y, 0.0f, 1e-4f);
}

TEST(PhysicsNarrowPhase, RoundShapePairs) {
    const PhysicsQuaternion alongX = AxisAngle({0, 0, 1, 0}, kHalfPi);
    const PhysicsQuaternion upright = AxisAngle({1, 0, 0, 0}, kHalfPi);
    const PhysicsGeometry capsule = Capsule(0.5f, 1.0f);  // ends 0.5 from its centre
    const PhysicsGeometry ball = Sphere(0.5f);
    // "sphere at a box corner" expects 0.5 - |(0.25, 0.25, 0.25)| ≈ 0.067. "sphere inside a box"
    // expects the centre's 0.2 to the top face plus radius 0.1.
    const PhysicsGeometry unit = Box(1, 1, 1);
    // clang-format off
    const std::vector<PairCase> cases = {
        {"spheres", Sphere(1), Place({0, 0, 1.5f, 0}), Sphere(1), Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.5f},
        {"concentric spheres", Sphere(1), Place({1, 2, 3, 0}), Sphere(2), Place({1, 2, 3, 0}), false, {}, 0},
        {"sphere on a box face", unit, Place({0, 0, 0, 0}), ball, Place({0, 0, 0.9f, 0}), true, {0, 0, -1, 0}, 0.1f},
        {"box under a sphere", ball, Place({0, 0, 0.9f, 0}), unit, Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.1f},
        {"sphere at a box corner", unit, Place({0, 0, 0, 0}), ball, Place({0.75f, 0.75f, 0.75f, 0}), true,
         Normalized(PhysicsVector{-1, -1, -1, 0}), 0.5f - std::sqrt(3 * 0.0625f)},
        {"sphere inside a box", unit, Place({0, 0, 0, 0}), Sphere(0.1f), Place({0, 0, 0.3f, 0}), true, {0, 0, -1, 0},
         0.3f},
        {"capsules crossing", capsule, Place({0, 0, 0.9f, 0}, alongX), capsule, Place({0, 0, 0, 0}), true,
         {0, 0, 1, 0}, 0.1f},
        {"capsules end to end", capsule, Place({0, 1.9f, 0, 0}), capsule, Place({0, 0, 0, 0}), true, {0, 1, 0, 0}, 0.1f},
        {"capsules side by side", capsule, Place({0.95f, 0.3f, 0, 0}), capsule, Place({0, 0, 0, 0}), true,
         {1, 0, 0, 0}, 0.05f},
        {"capsules apart", capsule, Place({1.01f, 0, 0, 0}), capsule, Place({0, 0, 0, 0}), false, {}, 0},
        {"capsule on a box", unit, Place({0, 0, 0, 0}), capsule, Place({0, 0, 1.4f, 0}, upright), true, {0, 0, -1, 0},
         0.1f},
        {"box on a capsule", capsule, Place({0, 0, 1.4f, 0}, upright), unit, Place({0, 0, 0, 0}), true, {0, 0, 1, 0},
         0.1f},
        {"capsule touching a box", unit, Place({0, 0, 0, 0}), capsule, Place({0, 0, 1.5f, 0}, upright), true,
         {0, 0, -1, 0}, 0.0f},
        {"capsule beside a sphere", capsule, Place({0, 0, 0, 0}), ball, Place({0.9f, 0.2f, 0, 0}), true, {-1, 0, 0, 0},
         0.1f},
        {"sphere on a capsule end", capsule, Place({0, 0, 0, 0}), ball, Place({0, 1.4f, 0, 0}), true, {0, -1, 0, 0},
         0.1f},
    };
    // clang-format on
    for (const PairCase& c : cases) ExpectContact(c);
}

// These are poses where the nearest features coincide, so no direction can come from their
// difference. They are crossing capsule axes, capsule ends meeting at (0, 0.5, 0), and sphere
// centres on a capsule axis or exactly on a box edge or corner. Any direction is accepted, but the
// normal must be finite and unit, the depth finite and non-negative, and the points finite.
TEST(PhysicsNarrowPhase, CoincidentFeaturesGiveAFiniteUnitNormal) {
    const PhysicsGeometry capsule = Capsule(0.5f, 1.0f);
    const PhysicsGeometry unit = Box(1, 1, 1);
    struct Case {
        std::string name;
        PhysicsGeometry a;
        PhysicsTransform ta;
        PhysicsGeometry b;
        PhysicsTransform tb;
    };
    const std::vector<Case> cases = {
        {"capsule axes crossing", capsule, Place({0, 0, 0, 0}, AxisAngle({0, 0, 1, 0}, kHalfPi)), capsule,
         Place({0, 0, 0, 0})},
        {"capsule ends together", capsule, Place({0, 1, 0, 0}), capsule,
         Place({0, 0, 0, 0}, AxisAngle({0, 0, 1, 0}, 3.14159265f))},
        {"same capsule twice", capsule, Place({0, 0, 0, 0}), capsule, Place({0, 0, 0, 0})},
        {"capsule through a box", unit, Place({0, 0, 0, 0}), capsule, Place({0.1f, 0.2f, 0, 0})},
        {"box around a capsule", capsule, Place({0.1f, 0.2f, 0, 0}), unit, Place({0, 0, 0, 0})},
        {"sphere on a capsule's axis", capsule, Place({0, 0, 0, 0}), Sphere(0.3f), Place({0, 0.2f, 0, 0})},
        {"sphere on a box edge", unit, Place({0, 0, 0, 0}), Sphere(0.3f), Place({0.5f, 0.5f, 0, 0})},
        {"sphere on a box corner", unit, Place({0, 0, 0, 0}), Sphere(0.3f), Place({0.5f, 0.5f, 0.5f, 0})},
    };
    for (const Case& c : cases) {
        PhysicsTestResult result;
        int32_t material = 0;
        ASSERT_TRUE(PhysicsCollideGeometries(result, material, c.a, c.ta, c.b, c.tb)) << c.name;
        EXPECT_TRUE(IsFinite(result.normal)) << c.name;
        EXPECT_NEAR(Length(result.normal), 1.0f, 1e-5f) << c.name;
        EXPECT_TRUE(std::isfinite(result.depth) && result.depth >= 0.0f) << c.name;
        EXPECT_TRUE(IsFinite(result.first) && IsFinite(result.second)) << c.name;
    }
}

// A triangle lying flat at height z (normal +z), large around the origin.
PhysicsTriangleInfo FlatTriangle(float z = 0) {
    // The vertices run counter-clockwise seen from +z.
    return PhysicsTriangleInfo({-10, -10, z, 0}, {10, -10, z, 0}, {0, 10, z, 0});
}

// Each pose is worked from the surface at z 0. The box bottom is at 0.45 - 0.5, the standing
// capsule's lower end is at 0.4 with its surface at -0.1, and the sphere bottom is at 0.3 - 0.5.
TEST(PhysicsNarrowPhase, ShapesOnATriangle) {
    PhysicsTestResult result;
    // A box corner 0.05 below the surface: the triangle's normal decides.
    ASSERT_TRUE(PhysicsOrientedBox(Box(1, 1, 1), Place({0, 0, 0.45f, 0})).CollideTriangle(result, FlatTriangle()));
    EXPECT_NEAR(result.depth, 0.05f, 1e-5f);
    EXPECT_NEAR(result.normal.z, 1.0f, 1e-6f);

    // A capsule standing on the triangle with its cap 0.1 deep.
    const PhysicsTransform standing = Place({0, 0, 0.9f, 0}, AxisAngle({1, 0, 0, 0}, kHalfPi));
    ASSERT_TRUE(PhysicsCollideCapsuleTriangle(result, Capsule(0.5f, 1.0f), standing, FlatTriangle()));
    EXPECT_NEAR(result.depth, 0.1f, 1e-5f);
    EXPECT_NEAR(result.normal.z, 1.0f, 1e-6f);  // the triangle's normal on the capsule's side
    // first is the capsule's deepest point, and second is the point 0.1 above it along +z, on the
    // triangle.
    EXPECT_NEAR(result.first.z, -0.1f, 1e-5f);
    EXPECT_NEAR(result.second.z, 0.0f, 1e-5f);

    // A sphere 0.2 into the face, and one that sits on a vertex.
    ASSERT_TRUE(PhysicsCollideSphereTriangle(result, Sphere(0.5f), Place({0, 0, 0.3f, 0}), FlatTriangle()));
    EXPECT_NEAR(result.depth, 0.2f, 1e-5f);
    EXPECT_NEAR(result.normal.z, 1.0f, 1e-6f);
    // The sphere's centre lies on the vertex (10, -10, 0), so only a unit normal is required.
    ASSERT_TRUE(PhysicsCollideSphereTriangle(result, Sphere(0.5f), Place({10, -10, 0, 0}), FlatTriangle()));
    EXPECT_NEAR(Length(result.normal), 1.0f, 1e-6f);

    // Triangles without area touch nothing.
    const PhysicsTriangleInfo line({0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0});
    const PhysicsTriangleInfo point({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
    for (const PhysicsTriangleInfo& flat : {line, point}) {
        EXPECT_FALSE(PhysicsOrientedBox(Box(1, 1, 1), Place({0, 0, 0, 0})).CollideTriangle(result, flat));
        EXPECT_FALSE(PhysicsCollideCapsuleTriangle(result, Capsule(0.5f, 1), Place({0, 0, 0, 0}), flat));
        EXPECT_FALSE(PhysicsCollideSphereTriangle(result, Sphere(1), Place({0, 0, 0, 0}), flat));
        EXPECT_FALSE(PhysicsCollideConvexTriangle(result, Box(1, 1, 1), Place({0, 0, 0, 0}), flat));
    }
}

// A capsule against one triangle, each pose also measured by the slow reference: a contact
// exactly when the capsule's axis comes nearer to the triangle than its radius, with the second
// point on the triangle and the first point the radius below the axis along the normal.
TEST(PhysicsNarrowPhase, CapsuleAgainstATriangle) {
    const PhysicsGeometry capsule = Capsule(0.5f, 1.0f);  // ends 0.5 from the centre
    const PhysicsQuaternion upright = AxisAngle({1, 0, 0, 0}, kHalfPi);
    const PhysicsQuaternion alongX = AxisAngle({0, 0, 1, 0}, kHalfPi);
    // The capsule keeps its axis on y, parallel to wide's edge p2-p0.
    const PhysicsQuaternion alongY{0, 0, 0, 1};
    // Flat, normal +z, edge p2-p0 on the y axis, vertex p1 at (10, 0, 0).
    const PhysicsTriangleInfo wide({0, -5, 0, 0}, {10, 0, 0, 0}, {0, 5, 0, 0});
    // Far along the x axis, its first edge nearly in line with a capsule lying along x.
    const PhysicsTriangleInfo farAlongX({10, 0.05f, 0, 0}, {11, 0.055f, 0, 0}, {10.5f, -1, 0, 0});
    // High up the z axis, its first edge nearly in line with a standing capsule.
    const PhysicsTriangleInfo farAboveZ({0, 0.02f, 10, 0}, {0.02f, 0, 11, 0}, {3, 3, 10.5f, 0});
    struct Case {
        std::string name;
        PhysicsGeometry capsule;
        PhysicsTransform place;
        PhysicsTriangleInfo triangle;
        bool touches;
        PhysicsVector normal;
        float depth;
    };
    // sqrt(0.3² + 0.1²) ≈ 0.316 is the distance from the edge (x 0, z 0) to the axis point (-0.3,
    // 0, 0.1), so depth is 0.5 - 0.316 ≈ 0.184.
    const float slant = std::sqrt(0.1f);
    // "just out of reach" has its lower end at (-0.55, 0, 0.1), sqrt(0.3125) ≈ 0.559 from the
    // origin, beyond the radius. "beside a vertex" has its lower end sqrt(0.18) ≈ 0.424 from p1.
    // "almost flat" tilts the axis 0.02 rad, so its lower end is 0.5 * sin 0.02 ≈ 0.01 under the
    // centre, at 0.45. "piercing" reaches 0.3 below the face, for depth 0.3 + 0.5.
    const std::vector<Case> cases = {
        {"far triangle in line with a lying capsule", capsule, Place({0, 0, 0.2f, 0}, alongX), farAlongX, false, {}, 0},
        {"far triangle in line with a standing capsule",
         capsule,
         Place({0, 0, 0.9f, 0}, upright),
         farAboveZ,
         false,
         {},
         0},
        {"just out of reach of an edge", capsule, Place({-0.55f, 0, 0.6f, 0}, upright), wide, false, {}, 0},
        {"standing on the face", capsule, Place({2, 0, 0.9f, 0}, upright), wide, true, {0, 0, 1, 0}, 0.1f},
        {"lying almost flat on the face",
         capsule,
         Place({2, 0, 0.46f, 0}, TurnYToward({std::cos(0.02f), 0, std::sin(0.02f), 0})),
         wide,
         true,
         {0, 0, 1, 0},
         0.05f},
        {"piercing the face", capsule, Place({2, 0, 0.2f, 0}, upright), wide, true, {0, 0, 1, 0}, 0.8f},
        {"slanting across an edge outside the face",
         capsule,
         Place({-0.3f, 0, 0, 0}, TurnYToward({0, 1, 1, 0})),
         wide,
         true,
         {-1, 0, 0, 0},
         0.2f},
        {"lying along an edge outside the face",
         capsule,
         Place({-0.3f, 0, 0.1f, 0}, alongY),
         wide,
         true,
         {-0.3f / slant, 0, 0.1f / slant, 0},
         0.5f - slant},
        {"standing beside an edge",
         capsule,
         Place({-0.3f, 0, 0.6f, 0}, upright),
         wide,
         true,
         {-0.3f / slant, 0, 0.1f / slant, 0},
         0.5f - slant},
        {"standing beside a vertex",
         capsule,
         Place({10.3f, 0, 0.8f, 0}, upright),
         wide,
         true,
         {std::sqrt(0.5f), 0, std::sqrt(0.5f), 0},
         0.5f - std::sqrt(0.18f)},
        {"a capsule of no length at a vertex",
         Capsule(0.5f, 0),
         Place({10.3f, 0, 0.3f, 0}),
         wide,
         true,
         {std::sqrt(0.5f), 0, std::sqrt(0.5f), 0},
         0.5f - std::sqrt(0.18f)},
    };
    // r is the radius and axis is the half-segment along local y, so the capsule's ends are
    // position ± axis.
    for (const Case& c : cases) {
        const float r = c.capsule.shape.x;
        const PhysicsVector axis = c.place.axes.row[1] * c.capsule.shape.z;
        const SegmentTriangleGap nearest =
            NearestSegmentTrianglePoints(c.place.position + axis, c.place.position - axis, c.triangle);
        // This checks the row itself: its touches must match gap < r before the routine is judged.
        EXPECT_EQ(nearest.gap < r, c.touches) << c.name << ": the reference disagrees, gap " << nearest.gap;
        PhysicsTestResult result;
        const bool touches = PhysicsCollideCapsuleTriangle(result, c.capsule, c.place, c.triangle);
        EXPECT_EQ(touches, c.touches) << c.name << ", depth " << result.depth << " normal " << result.normal;
        if (!touches || !c.touches) continue;
        EXPECT_NEAR(result.normal.x, c.normal.x, 1e-4f) << c.name;
        EXPECT_NEAR(result.normal.y, c.normal.y, 1e-4f) << c.name;
        EXPECT_NEAR(result.normal.z, c.normal.z, 1e-4f) << c.name;
        EXPECT_NEAR(result.depth, c.depth, 1e-4f) << c.name;
        // When the segment meets or pierces the triangle, the reference gap is zero while the
        // depth keeps growing, as in "piercing the face" (0.8 against r 0.5), so r - gap holds
        // only for a clear gap.
        if (nearest.gap > 1e-3f) {
            EXPECT_NEAR(result.depth, r - nearest.gap, 1e-4f) << c.name;
        }
        auto distance = [](const PhysicsVector& p, const PhysicsVector& q) { return std::sqrt(LengthSq(p - q)); };
        EXPECT_LT(distance(result.second, result.first + result.normal * result.depth), 1e-4f) << c.name;
        // second must lie on the triangle, meaning its nearest triangle point is itself.
        EXPECT_LT(distance(result.second, NearestInTriangle(result.second, c.triangle)), 1e-4f) << c.name;
        // Stepping r along the normal from first must land on the segment, so first lies on the
        // capsule surface, one radius from its axis.
        const PhysicsVector onAxis = result.first + result.normal * r;
        EXPECT_LT(distance(onAxis, NearestOnSegment(onAxis, c.place.position + axis, c.place.position - axis)), 1e-4f)
            << c.name;
    }
}

// Triangle 0 lies at z 0 with material 10, and triangle 1 at z 0.05 with material 11. The box
// bottom at -0.05 is 0.05 and 0.1 under them; the capsule surface at -0.1 is 0.1 and 0.15 under.
// The expected depth and material are the deeper triangle's.
TEST(PhysicsNarrowPhase, TerrainTestsKeepTheDeepestTriangleAndHonourTheModes) {
    // Two flat triangles under the origin, the second higher (deeper into the shapes).
    std::vector<PhysicsVector> vertices = {{-10, -10, 0, 0},     {10, -10, 0, 0},     {0, 10, 0, 0},
                                           {-10, -10, 0.05f, 0}, {10, -10, 0.05f, 0}, {0, 10, 0.05f, 0}};
    std::vector<PhysicsMeshTriangle> triangles(2);
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k) triangles[t].vertex[k] = 3 * t + k;
        triangles[t].material = 10 + t;
    }
    const int32_t candidates[] = {0, 1};
    PhysicsGeometry terrain;
    terrain.Init();
    terrain.SetTerrain(candidates, candidates + 2, triangles.data(), vertices.data());

    const PhysicsGeometry box = Box(1, 1, 1);
    const PhysicsGeometry capsule = Capsule(0.5f, 1.0f);
    const PhysicsTransform boxPlace = Place({0, 0, 0.45f, 0});
    const PhysicsTransform capsulePlace = Place({0, 0, 0.9f, 0}, AxisAngle({1, 0, 0, 0}, kHalfPi));
    PhysicsTestResult result;
    // -1 matches neither material, so reading 11 shows the dispatcher wrote it.
    int32_t material = -1;
    ASSERT_TRUE(PhysicsCollideGeometries(result, material, box, boxPlace, terrain, PhysicsTransform{}));
    EXPECT_NEAR(result.depth, 0.1f, 1e-5f);
    EXPECT_EQ(material, 11);
    ASSERT_TRUE(PhysicsCollideGeometries(result, material, capsule, capsulePlace, terrain, PhysicsTransform{}));
    EXPECT_NEAR(result.depth, 0.15f, 1e-5f);

    // Mode 1 triangles meet boxes only (through the column test); mode 2 and up meet nothing.
    triangles[1].mode = 1;
    material = -1;
    ASSERT_TRUE(PhysicsCollideGeometries(result, material, capsule, capsulePlace, terrain, PhysicsTransform{}));
    EXPECT_EQ(material, 10);
    triangles[0].mode = triangles[1].mode = 2;
    EXPECT_FALSE(PhysicsCollideGeometries(result, material, box, boxPlace, terrain, PhysicsTransform{}));
    EXPECT_FALSE(PhysicsCollideGeometries(result, material, capsule, capsulePlace, terrain, PhysicsTransform{}));

    // An empty candidate list touches nothing.
    terrain.SetTerrain(candidates, candidates, triangles.data(), vertices.data());
    EXPECT_FALSE(PhysicsCollideGeometries(result, material, box, boxPlace, terrain, PhysicsTransform{}));
}

// The rows with boxes show BoxHull(0.5, 0.5, 0.5) is a unit cube. The octahedron's tip lies 1 from
// its centre, so at 1.45 the tip is at 0.45, 0.05 under the box top.
TEST(PhysicsNarrowPhase, HullsCollideLikeTheShapesTheyDescribe) {
    const auto cube = BoxHull(0.5f, 0.5f, 0.5f);
    const PhysicsGeometry unit = Box(1, 1, 1);
    const auto octahedron = OctahedronHull(1.0f);
    // clang-format off
    const std::vector<PairCase> cases = {
        {"hull on a box", cube->geometry, Place({0, 0, 0.99f, 0}), unit, Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.01f},
        {"box on a hull", unit, Place({0, 0, 0.99f, 0}), cube->geometry, Place({0, 0, 0, 0}), true, {0, 0, 1, 0}, 0.01f},
        {"hull beside a hull", cube->geometry, Place({0.95f, 0, 0, 0}), cube->geometry, Place({0, 0, 0, 0}), true,
         {1, 0, 0, 0}, 0.05f},
        {"hulls apart", cube->geometry, Place({1.05f, 0, 0, 0}), cube->geometry, Place({0, 0, 0, 0}), false, {}, 0},
        {"octahedron tip on a box", octahedron->geometry, Place({0, 0, 1.45f, 0}), unit, Place({0, 0, 0, 0}), true,
         {0, 0, 1, 0}, 0.05f},
        {"crossed hull edges", cube->geometry,
         Place({0, 0, std::sqrt(2.0f) - 0.05f, 0}, AxisAngle({1, 0, 0, 0}, kHalfPi / 2)), cube->geometry,
         Place({0, 0, 0, 0}, AxisAngle({0, 1, 0, 0}, kHalfPi / 2)), true, {0, 0, 1, 0}, 0.05f},
        {"same centre", cube->geometry, Place({0, 0, 0, 0}), cube->geometry, Place({0, 0, 0, 0}), true, {}, 1.0f},
    };
    // clang-format on
    for (const PairCase& c : cases) {
        // Coincident centres leave no preferred direction, so only the depth (one full cube width)
        // and a unit normal are checked.
        if (c.name == "same centre") {
            PhysicsTestResult result;
            int32_t material = 0;
            ASSERT_TRUE(PhysicsCollideGeometries(result, material, c.a, c.ta, c.b, c.tb));
            EXPECT_NEAR(result.depth, 1.0f, 1e-4f);
            EXPECT_NEAR(Length(result.normal), 1.0f, 1e-5f);
            continue;
        }
        ExpectContact(c);
    }

    // A hull resting on a terrain triangle seen from behind: the back face explains it.
    PhysicsTestResult result;
    // With its centre at -0.45, the hull's top face is at 0.05, and the hull lies on the side
    // opposite the triangle's +z normal. Hence the expected normal is -z with depth 0.05.
    ASSERT_TRUE(PhysicsCollideConvexTriangle(result, cube->geometry, Place({0, 0, -0.45f, 0}), FlatTriangle()));
    EXPECT_NEAR(result.normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(result.depth, 0.05f, 1e-4f);
}

}  // namespace
