/*
 * Small float helpers for geometry: absolute value, and acos and asin with the input clamped to
 * [-1, 1], so a value just past that range from rounding still gives an angle. The other two find
 * the distance along a ray to a plane, and test whether a point lies in a triangle. That test
 * works in 2D, on the axis plane left after dropping the triangle normal's largest component.
 */
#include "core/GeometryHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The edge (u0, v0)-(u1, v1) counts when u lies between its ends (inclusive) and v is at most
// the edge's v at u.
bool EdgeCounts(float u, float v, float u0, float v0, float u1, float v1) {
    // Edges whose u range misses u are rejected before the slope is computed.
    if (u < std::min(u0, u1) || u > std::max(u0, u1)) return false;
    const float slope = (v1 - v0) / (u1 - u0);
    return v <= v0 + (u - u0) * slope;
}

}  // namespace

float FAbs(float value) { return std::fabs(value); }

float ClampedAcos(float value) { return std::acos(std::clamp(value, -1.0f, 1.0f)); }

float ClampedAsin(float value) { return std::asin(std::clamp(value, -1.0f, 1.0f)); }

float RayPlaneDistance(const PVector3& origin, const PVector3& direction, const PPlane& plane) {
    const float facing = PlaneDotNormal(plane, direction);
    // -1 is returned when the direction runs parallel to the plane or along its normal. Otherwise
    // the distance is counted in lengths of direction: with the plane y = 0 facing up, origin y =
    // 5 and direction (0, -1, 0), facing is -1 and the distance is 5.
    if (facing >= 0.0f) return -1.0f;
    return -PlaneDotCoord(plane, origin) / facing;
}

bool PointInTriangle(const PVector3& point, const PVector3& a, const PVector3& b, const PVector3& c) {
    // The axis where the normal is largest is dropped, so the projected triangle keeps its area;
    // ties favour dropping z, then y, and the default drops x.
    const PVector3 n = Vec3Cross(a - b, c - b);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    float PVector3::*u = &PVector3::y;
    float PVector3::*v = &PVector3::z;
    if (nz >= nx && nz >= ny) {
        u = &PVector3::x;
        v = &PVector3::y;
    } else if (ny >= nz && ny >= nx) {
        u = &PVector3::x;
        v = &PVector3::z;
    }
    const int count = int(EdgeCounts(point.*u, point.*v, a.*u, a.*v, b.*u, b.*v)) +
                      int(EdgeCounts(point.*u, point.*v, b.*u, b.*v, c.*u, c.*v)) +
                      int(EdgeCounts(point.*u, point.*v, c.*u, c.*v, a.*u, a.*v));
    // A vertical line through an inside point meets one edge above it and one below, so exactly
    // one edge is at or above it; an outside point has zero or two.
    return count == 1;
}
