/*
 * Lays an object's frame flat on the ground and measures things in it. Offsets projects a point's
 * x and y onto the frame's unit axes. FlatHalfSizes keeps, along each axis, the largest absolute
 * offset of any part-box corner.
 */
#include "Render/FlatFrame.h"

#include <algorithm>
#include <cmath>

#include "Render/PGameObject.h"
#include "Render/PObb.h"

PVector2 SPFlatFrame::Offsets(const PVector3& point) const {
    const PVector2 offset = PVector2{point.x, point.y} - origin;
    return {Vec2Dot(offset, x), Vec2Dot(offset, y)};
}

PVector2 FlatAxis(const PMatrix& m, int r) { return {m.m[r][0], m.m[r][1]}; }

SPFlatFrame FlatFrameOf(const CPGameObject& object) {
    const PMatrix& world = object.GetWorld();
    // Rows 0 and 1 are normalised, so a scaled world transform does not stretch the offsets.
    return {{object.GetPosition().x, object.GetPosition().y},
            Vec2Normalize(FlatAxis(world, 0)),
            Vec2Normalize(FlatAxis(world, 1))};
}

PVector2 FlatHalfSizes(const CPGameObject& object) {
    const SPFlatFrame frame = FlatFrameOf(object);
    // Starting from zero means an object without part boxes returns zero half sizes.
    PVector2 half{0.0f, 0.0f};
    for (const CPObb& box : object.GetParts()) {
        for (int i = 0; i < CPObb::kCornerCount; ++i) {
            const PVector4& corner = box.GetCorner(i);
            const PVector2 offsets = frame.Offsets({corner.x, corner.y, corner.z});
            half = {std::max(half.x, std::fabs(offsets.x)), std::max(half.y, std::fabs(offsets.y))};
        }
    }
    return half;
}
