/*
 * Runs separating-axis overlap tests for boxes: box against box, box against a triangle, and box
 * corners hanging below a height-field triangle. PhysicsOrientedBox wraps a box shape and its
 * transform and precomputes the half-axis vectors that ReachAgainst and the axis loops project.
 * Each test fills a PhysicsTestResult whose depth starts at 100000 as a no-contact-yet value. An
 * axis that proves the shapes apart ends the test with false; any other axis replaces the stored
 * contact only when its depth is smaller, so the shallowest overlap wins.
 */
#include "physics/engine/PhysicsOrientedBox.h"

#include <cmath>
#include <utility>

#include "physics/engine/PhysicsTriangleInfo.h"

namespace {

// +1 for a positive projection, -1 otherwise (zero counts as negative).
float SignOf(float projection) { return projection > 0.0f ? 1.0f : -1.0f; }

// How far the box reaches along n from its centre, and its corner deepest against n.
float ReachAgainst(const PhysicsOrientedBox& box, const PhysicsVector& n, PhysicsVector& corner) {
    // The reach is the sum of |n·halfAxis| over the three half axes. SignOf treats a zero
    // projection as negative, so on such an axis the corner takes the positive side: for an
    // axis-aligned box and n = (0,1,0) the corner is centre + a0 − a1 + a2, and the reach is the y
    // half extent.
    float reach = 0.0f;
    corner = box.Centre();
    for (const PhysicsVector& axis : box.halfAxes) {
        const float projection = Dot(n, axis);
        reach += SignOf(projection) * projection;
        corner -= axis * SignOf(projection);
    }
    return reach;
}

}  // namespace

PhysicsOrientedBox::PhysicsOrientedBox(const PhysicsGeometry& box, const PhysicsTransform& world)
    : geometry(box), transform(world), halfExtents(box.shape) {
    halfAxes[0] = Axis(0) * halfExtents.x;
    halfAxes[1] = Axis(1) * halfExtents.y;
    halfAxes[2] = Axis(2) * halfExtents.z;
}

void PhysicsOrientedBox::ComputeCorners() {
    // Corners are computed on the first call only; later calls reuse them even if transform has
    // changed since.
    if (cornersValid) return;
    for (int k = 0; k < 8; ++k) {
        // Reversing k puts the all-positive corner at k = 0 and the all-negative one at k = 7; k =
        // 3 gives bits 4, the corner +a0 − a1 − a2.
        const int bits = 7 - k;
        corners[k] = Centre() + halfAxes[0] * ((bits & 4) ? 1.0f : -1.0f) + halfAxes[1] * ((bits & 2) ? 1.0f : -1.0f) +
                     halfAxes[2] * ((bits & 1) ? 1.0f : -1.0f);
    }
    cornersValid = true;
}

// Box-box -------------------------------------------------------------------------------------

namespace {

// Turns the axis n to point along the line between the centres and returns minus the centres'
// distance along it.
float TurnTowards(PhysicsVector& n, const PhysicsVector& centreToCentre) {
    // The result is always −|n·centreToCentre|: s = −2 flips the axis and returns −2, while s = 2
    // keeps it and also returns −2, so callers can add both reaches to it.
    const float s = Dot(n, centreToCentre);
    if (s < 0.0f) {
        n = -n;
        return s;
    }
    return -s;
}

// One face axis of owner P against the other box Q. False when the boxes are apart along it.
bool FaceAxis(PhysicsTestResult& result, const PhysicsOrientedBox& p, const PhysicsOrientedBox& q, int k) {
    // After TurnTowards, n points from P to Q. A half extent of 1, a reach of 1.5 and a centre
    // distance of 2 give a depth of 0.5; zero or less means this axis separates the boxes.
    PhysicsVector n = p.Axis(k);
    const float d = TurnTowards(n, q.Centre() - p.Centre());
    PhysicsVector corner;
    const float depth = d + At(p.halfExtents, k) + ReachAgainst(q, n, corner);
    if (depth <= 0.0f) return false;

    // A depth must beat the stored one by more than 0.0001. On a near tie it still wins when Q's
    // deepest corner lies over P's face, within P's extents on the other two axes plus 0.1%.
    bool record = depth + 0.0001f < result.depth;
    if (!record && std::fabs(depth - result.depth) < kPhysicsEpsilon) {
        const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        const PhysicsVector offset = corner - p.Centre();
        record = std::fabs(Dot(offset, p.Axis(k1))) <= 1.001f * At(p.halfExtents, k1) &&
                 std::fabs(Dot(offset, p.Axis(k2))) <= 1.001f * At(p.halfExtents, k2);
    }
    if (record) {
        result.depth = depth;
        // first is Q's corner nearest P and second is that corner moved by depth along n. The axis
        // counts as overlapping even when nothing is recorded.
        result.first = corner;
        result.second = corner + n * depth;
        result.normal = n;
        result.valid = 1;
    }
    return true;
}

}  // namespace

bool PhysicsCollideBoxBox(PhysicsTestResult& result, const PhysicsGeometry& boxA, const PhysicsTransform& ta,
                          const PhysicsGeometry& boxB, const PhysicsTransform& tb) {
    const PhysicsOrientedBox a(boxA, ta), b(boxB, tb);
    result = PhysicsTestResult{};
    result.depth = 100000.0f;

    for (int k = 0; k < 3; ++k)
        if (!FaceAxis(result, a, b, k)) return false;
    // Flipping the normal and swapping the points gives a result from A's axes the same normal
    // direction, from B towards A, that B's face axes record.
    result.normal = -result.normal;
    std::swap(result.first, result.second);
    for (int k = 0; k < 3; ++k)
        if (!FaceAxis(result, b, a, k)) return false;

    // The edge pass starts from a copy of the face result, so an edge axis wins only if it is
    // strictly shallower than every face axis.
    PhysicsTestResult edge = result;
    bool edgeFound = false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const PhysicsVector c = Cross(a.Axis(i), b.Axis(j));
            const float length = Length(c);
            if (length < kPhysicsEpsilon) continue;  // parallel axes
            PhysicsVector n = c * (1.0f / length);
            const float d = TurnTowards(n, b.Centre() - a.Centre());
            const PhysicsVector& a1 = a.halfAxes[(i + 1) % 3];
            const PhysicsVector& a2 = a.halfAxes[(i + 2) % 3];
            const PhysicsVector& b1 = b.halfAxes[(j + 1) % 3];
            const PhysicsVector& b2 = b.halfAxes[(j + 2) % 3];
            const float na1 = Dot(n, a1), na2 = Dot(n, a2), nb1 = Dot(n, b1), nb2 = Dot(n, b2);
            const float depth = d + SignOf(na1) * na1 + SignOf(na2) * na2 + SignOf(nb1) * nb1 + SignOf(nb2) * nb2;
            if (depth <= 0.0f) return false;
            if (depth < edge.depth) {
                edge.depth = depth;
                edge.normal = n;
                // mA is the middle of A's edge along axis i lying farthest along n, towards B. mB
                // is the middle of B's edge along axis j lying farthest against n. Each edge spans
                // its middle plus and minus that half axis.
                const PhysicsVector mA = a.Centre() + a1 * SignOf(na1) + a2 * SignOf(na2);
                const PhysicsVector mB = b.Centre() - b1 * SignOf(nb1) - b2 * SignOf(nb2);
                edge.edgeAStart = mA + a.halfAxes[i];
                edge.edgeAEnd = mA - a.halfAxes[i];
                edge.edgeBStart = mB + b.halfAxes[j];
                edge.edgeBEnd = mB - b.halfAxes[j];
                edgeFound = true;
            }
        }
    if (edgeFound) {
        result.depth = edge.depth;
        // The normal is negated to match the B-to-A direction of the face results.
        // ClosestEdgePoints then works from the edge segments stored here.
        result.normal = -edge.normal;
        result.edgeContact = 1;
        result.edgeAStart = edge.edgeAStart;
        result.edgeAEnd = edge.edgeAEnd;
        result.edgeBStart = edge.edgeBStart;
        result.edgeBEnd = edge.edgeBEnd;
        result.ClosestEdgePoints();
    }
    return result.valid != 0;
}

// Box-triangle -------------------------------------------------------------------------------

bool PhysicsOrientedBox::CollideTriangle(PhysicsTestResult& result, const PhysicsTriangleInfo& triangle,
                                         float deeperThan) const {
    result = PhysicsTestResult{};
    result.depth = 100000.0f;
    if (triangle.IsDegenerate()) return false;

    // The triangle's normal.
    {
        // s is the signed distance of the box centre from the triangle's plane. n is the plane
        // normal turned towards the centre's side, and the depth is the box's reach along n minus
        // |s|.
        const float s = Dot(triangle.normal, Centre()) - triangle.offset;
        const PhysicsVector n = s >= 0.0f ? triangle.normal : -triangle.normal;
        PhysicsVector corner;
        const float depth = (s >= 0.0f ? -s : s) + ReachAgainst(*this, n, corner);
        // The other axes can only make the contact shallower.
        if (depth < 0.0f || depth <= deeperThan) return false;
        if (depth < result.depth) {
            result.depth = depth;
            result.first = corner;
            result.second = corner + n * depth;
            result.normal = n;
            result.valid = 1;
        }
    }

    // The box's face axes.
    PhysicsTestResult trial = result;
    // trial starts from the plane depth with valid cleared, so the face-axis results replace the
    // plane result only when some face axis is strictly shallower.
    trial.valid = 0;
    for (int k = 0; k < 3; ++k) {
        const PhysicsVector& u = Axis(k);
        int lowest = 0, highest = 0;
        float projections[3];
        for (int v = 0; v < 3; ++v) {
            projections[v] = Dot(u, triangle.p[v]);
            if (projections[v] < projections[lowest]) lowest = v;
            if (projections[v] > projections[highest]) highest = v;
        }
        const float centre = Dot(u, Centre());
        const float upper = centre + At(halfExtents, k), lower = centre - At(halfExtents, k);
        if (!(projections[lowest] < upper && projections[highest] > lower)) return false;
        // The smaller push is taken. A box from 0 to 2 and triangle vertices at 1.5, 3 and 4 give
        // d1 = 0.5 and d2 = 4: depth 0.5, normal −u, with the lowest vertex as the contact point.
        const float d1 = upper - projections[lowest], d2 = projections[highest] - lower;
        const float depth = d1 < d2 ? d1 : d2;
        const PhysicsVector normal = d1 < d2 ? -u : u;
        const PhysicsVector& vertex = triangle.p[d1 < d2 ? lowest : highest];
        if (depth < trial.depth) {
            trial.depth = depth;
            trial.first = vertex;
            trial.second = vertex + normal * depth;
            trial.normal = normal;
            trial.valid = 1;
        }
    }
    if (trial.valid) result = trial;

    // Box axes against triangle edges.
    PhysicsTestResult edge = result;
    bool edgeFound = false;
    const PhysicsVector unitEdges[3] = {Normalized(triangle.e[0]), Normalized(triangle.e[1]),
                                        Normalized(triangle.e[2])};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const PhysicsVector& e = unitEdges[j];
            if (LengthSq(e) == 0.0f) continue;
            const PhysicsVector m = Normalized(Cross(Axis(i), e));
            if (LengthSq(m) == 0.0f) continue;
            const PhysicsVector& a1 = halfAxes[(i + 1) % 3];
            const PhysicsVector& a2 = halfAxes[(i + 2) % 3];
            // Unlike SignOf, a zero projection here counts as positive. Axis i is perpendicular to
            // m, so the box's reach comes from the other two half axes only.
            const float s1 = Dot(m, a1) >= 0.0f ? 1.0f : -1.0f, s2 = Dot(m, a2) >= 0.0f ? 1.0f : -1.0f;
            const float centre = Dot(m, Centre());
            const float reach = s1 * Dot(m, a1) + s2 * Dot(m, a2);
            const float boxMin = centre - reach, boxMax = centre + reach;
            // The triangle interval uses p[j] and the third vertex p[(j+2)%3]. The other end of
            // edge j, p[(j+1)%3], is stored in the edge segment below but is not projected.
            const float pj = Dot(m, triangle.p[j]), pk = Dot(m, triangle.p[(j + 2) % 3]);
            const float triMin = std::fmin(pj, pk), triMax = std::fmax(pj, pk);
            if (!(triMin < boxMax && triMax > boxMin)) return false;
            float depth;
            PhysicsVector normal, mid;
            // The side is chosen by where the third vertex lies, not by the smaller overlap. When
            // pj ≤ pk the depth runs from the box's top along m, using the box edge at boxMax;
            // otherwise it runs from the bottom, using the edge at boxMin.
            if (pj <= pk) {
                depth = boxMax - triMin;
                normal = -m;
                mid = Centre() + a1 * s1 + a2 * s2;
            } else {
                depth = triMax - boxMin;
                normal = m;
                mid = Centre() - a1 * s1 - a2 * s2;
            }
            if (depth < edge.depth) {
                edge.depth = depth;
                edge.normal = normal;
                edge.edgeAStart = mid + halfAxes[i];
                edge.edgeAEnd = mid - halfAxes[i];
                edge.edgeBStart = triangle.p[j];
                edge.edgeBEnd = triangle.p[(j + 1) % 3];
                edgeFound = true;
            }
        }
    // The edge contact replaces the face contact only when ClosestSegmentPoints succeeds and marks
    // its copy valid.
    if (edgeFound) {
        PhysicsTestResult closest = edge;
        float s = 0, t = 0;
        if (closest.ClosestSegmentPoints(s, t) && closest.valid) {
            result.first = closest.first;
            result.second = closest.second;
            result.depth = edge.depth;
            result.normal = edge.normal;
            result.edgeContact = 1;
            result.valid = 1;
        }
    }
    return result.valid != 0;
}

bool PhysicsOrientedBox::CollideTriangleColumn(PhysicsTestResult& result, const PhysicsTriangleInfo& triangle) {
    result = PhysicsTestResult{};
    // Heights are found by dividing by normal.y, so triangles that are nearly vertical are
    // rejected before any corner is tested.
    if (triangle.IsDegenerate() || std::fabs(triangle.normal.y) < kPhysicsEpsilon) return false;
    ComputeCorners();
    float best = 0.0f;
    const PhysicsTriangleInfo& t = triangle;
    for (const PhysicsVector& corner : corners) {
        // cross2 is the y component of a cross product in the x-z plane. A corner lies over the
        // triangle when the three values share a sign; a zero fits either sign.
        auto cross2 = [](const PhysicsVector& edge, const PhysicsVector& from) {
            return edge.z * from.x - edge.x * from.z;
        };
        const float c0 = cross2(t.e[2], corner - t.p[0]);
        const float c1 = cross2(t.e[1], corner - t.p[1]);
        const float c2 = cross2(t.e[0], corner - t.p[0]);
        if (c0 * c1 < 0.0f || c0 * c2 < 0.0f) continue;
        // height is the plane's y at the corner's x and z. best starts at 0, so only corners below
        // the plane count, and the deepest one is kept with second directly above it.
        const float height = (t.offset - t.normal.x * corner.x - t.normal.z * corner.z) / t.normal.y;
        if (height - corner.y > best) {
            best = height - corner.y;
            result.depth = best;
            result.first = corner;
            result.second = {corner.x, height, corner.z, corner.w};
            result.normal = t.normal;
            result.valid = 1;
        }
    }
    return result.valid != 0;
}
