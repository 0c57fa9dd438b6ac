/*
 * Sets up a collision shape as a box, sphere, cylinder, convex hull, single triangle or terrain.
 * Each setter writes the type tag that collision dispatch switches on and packs the sizes into the
 * shape vector. GetLocalBounds gives axis-aligned bounds in the frame the local transform maps
 * into. Init gives a 1×1×1 box with no mesh or hull pointers. The mesh and hull setters only store
 * pointers, which must stay valid while the geometry is used.
 */
#include "physics/engine/PhysicsGeometry.h"

#include <cmath>

#include "physics/engine/PhysicsConvexHull.h"

void PhysicsGeometry::Init() {
    SetBoxExtents(1.0f, 1.0f, 1.0f);
    localTransform = PhysicsTransform{};
    materialIndex = 0;
    vertices = nullptr;
    candidatesBegin = candidatesEnd = nullptr;
    triangles = nullptr;
    triangleInfos = nullptr;
    hullData = nullptr;
}

void PhysicsGeometry::SetBoxExtents(float sizeX, float sizeY, float sizeZ) {
    type = kBox;
    // Half sizes are stored, so sizes 2, 4, 6 give shape (1, 2, 3) and a bounding radius of √14 ≈
    // 3.74, the centre-to-corner distance.
    shape = {sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f, 0.0f};
    boundingRadius = Length(shape);
}

void PhysicsGeometry::SetCylinder(float diameter, float height) {
    type = kCylinder;
    const float radius = diameter * 0.5f;
    // Packs radius, radius squared and half height, so diameter 2 and height 4 give (1, 1, 2).
    shape = {radius, radius * radius, height * 0.5f, 0.0f};
}

void PhysicsGeometry::SetSphere(float radius) {
    type = kSphere;
    shape = {radius, 0.0f, 0.0f, 0.0f};
}

void PhysicsGeometry::SetConvexHull(const void* data) {
    type = kConvexHull;
    hullData = data;
}

void PhysicsGeometry::SetTriangle(int32_t i0, int32_t i1, int32_t i2, const PhysicsVector* vertexArray) {
    type = kTriangle;
    triangleVertex[0] = i0;
    triangleVertex[1] = i1;
    triangleVertex[2] = i2;
    vertices = vertexArray;
}

void PhysicsGeometry::SetTerrain(const int32_t* begin, const int32_t* end, const PhysicsMeshTriangle* triangleArray,
                                 const PhysicsVector* vertexArray, const PhysicsTriangleInfo* triangleInfoArray) {
    type = kTerrain;
    triangleInfos = triangleInfoArray;
    candidatesBegin = begin;
    candidatesEnd = end;
    triangles = triangleArray;
    vertices = vertexArray;
}

void PhysicsGeometry::GetLocalBounds(PhysicsVector& minimum, PhysicsVector& maximum) const {
    const PhysicsMatrix3& axes = localTransform.axes;
    const PhysicsVector& centre = localTransform.position;
    PhysicsVector extent;
    switch (type) {
        case kBox:
            // Each extent sums the absolute projections of the three half sizes onto that axis,
            // which bounds the rotated box exactly.
            for (int i = 0; i < 3; ++i)
                At(extent, i) = std::fabs(At(axes.row[0], i)) * shape.x + std::fabs(At(axes.row[1], i)) * shape.y +
                                std::fabs(At(axes.row[2], i)) * shape.z;
            break;
        case kSphere: extent = {shape.x, shape.x, shape.x, 0.0f}; break;
        case kCylinder:
            // Rows 0 and 2 scale by the radius, while row 1, the cylinder's axis here, scales by
            // radius plus half height.
            for (int i = 0; i < 3; ++i)
                At(extent, i) = (std::fabs(At(axes.row[0], i)) + std::fabs(At(axes.row[2], i))) * shape.x +
                                std::fabs(At(axes.row[1], i)) * (shape.x + shape.z);
            break;
        case kConvexHull: HullBounds(minimum, maximum); return;
        // Triangles and terrain leave both outputs unwritten.
        default: return;
    }
    minimum = centre - extent;
    maximum = centre + extent;
}

void PhysicsGeometry::HullBounds(PhysicsVector& minimum, PhysicsVector& maximum) const {
    const auto* data = static_cast<const PhysicsHullData*>(hullData);
    // With no data or no vertices the outputs stay as passed in; otherwise the box starts at the
    // first transformed vertex, so no sentinel values are needed.
    if (!data || data->vertexCount <= 0) return;
    minimum = maximum = TransformPoint(localTransform, data->vertices[0]);
    for (int32_t v = 1; v < data->vertexCount; ++v) {
        const PhysicsVector p = TransformPoint(localTransform, data->vertices[v]);
        for (int i = 0; i < 3; ++i) {
            At(minimum, i) = std::fmin(At(minimum, i), At(p, i));
            At(maximum, i) = std::fmax(At(maximum, i), At(p, i));
        }
    }
}
