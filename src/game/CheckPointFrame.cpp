#include "game/CheckPointFrame.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "Render/PGameObject.h"
#include "Render/PObb.h"
#include "math/PVector2.h"

namespace {

// Points seen from above: a box's eight corners, or a point repeated.
using FlatPoints = std::array<PVector2, CPObb::kCornerCount>;

// Axis r of the transform's frame as seen from above.
PVector2 FlatAxis(const PMatrix& m, int r) { return {m.m[r][0], m.m[r][1]}; }

PVector2 Normal(const PVector2& v) { return {-v.y, v.x}; }

// The frame's four corners (each twice).
FlatPoints FrameCorners(const CPGameObject& checkPoint) {
    const PVector2 across = Vec2Normalize(FlatAxis(checkPoint.GetWorld(), 0)) * kCheckPointHalfSide;
    const PVector2 along = Vec2Normalize(FlatAxis(checkPoint.GetWorld(), 1)) * kCheckPointHalfSide;
    const PVector2 c{checkPoint.GetPosition().x, checkPoint.GetPosition().y};
    return {c + across + along, c + across - along, c - across - along, c - across + along,
            c + across + along, c + across - along, c - across - along, c - across + along};
}

// Whether the two sets of points, projected onto the axis, lie apart (touching is not overlapping).
bool ApartAlong(const PVector2& axis, const FlatPoints& a, const FlatPoints& b) {
    if (Vec2LengthSq(axis) < 1e-12f) return false;
    auto range = [&axis](const FlatPoints& points) {
        const auto [low, high] = std::minmax_element(
            points.begin(), points.end(), [&axis](auto& p, auto& q) { return Vec2Dot(p, axis) < Vec2Dot(q, axis); });
        return std::array<float, 2>{Vec2Dot(*low, axis), Vec2Dot(*high, axis)};
    };
    const std::array<float, 2> ra = range(a), rb = range(b);
    return ra[1] <= rb[0] || rb[1] <= ra[0];
}

// The separating-axis test of the points' hull against the frame: along the frame's two axes and
// the normals of the hull's edges.
bool OverlapsFrame(const FlatPoints& points, std::initializer_list<PVector2> edges, const CPGameObject& checkPoint) {
    const FlatPoints frame = FrameCorners(checkPoint);
    auto apart = [&](const PVector2& axis) { return ApartAlong(Vec2Normalize(axis), points, frame); };
    if (apart(FlatAxis(checkPoint.GetWorld(), 0)) || apart(FlatAxis(checkPoint.GetWorld(), 1))) return false;
    return std::none_of(edges.begin(), edges.end(), [&](const PVector2& edge) { return apart(Normal(edge)); });
}

// A box's shadow on the ground: its corners seen from above, its edges along its three axes.
bool BoxOverlapsFrame(const CPObb& box, const CPGameObject& checkPoint) {
    FlatPoints corners;
    for (int i = 0; i < CPObb::kCornerCount; ++i) corners[i] = {box.GetCorner(i).x, box.GetCorner(i).y};
    const PMatrix& world = box.GetWorld();
    return OverlapsFrame(corners, {FlatAxis(world, 0), FlatAxis(world, 1), FlatAxis(world, 2)}, checkPoint);
}

}  // namespace

bool IsInCheckPointFrame(const CPGameObject& car, const CPGameObject& checkPoint) {
    const std::vector<CPObb>& parts = car.GetParts();
    if (parts.empty()) {
        FlatPoints point;
        point.fill({car.GetPosition().x, car.GetPosition().y});
        return OverlapsFrame(point, {}, checkPoint);
    }
    return std::any_of(parts.begin(), parts.end(), [&](const CPObb& box) { return BoxOverlapsFrame(box, checkPoint); });
}
