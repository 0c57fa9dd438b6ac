#include "game/CheckPointFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "Render/FlatFrame.h"
#include "Render/PGameObject.h"
#include "Render/PObb.h"
#include "math/PVector2.h"

namespace {

// Points seen from above: a box's eight corners, or the frame's four corners twice.
using FlatPoints = std::array<PVector2, CPObb::kCornerCount>;

PVector2 Normal(const PVector2& v) { return {-v.y, v.x}; }

// The frame's four corners (each twice).
FlatPoints FrameCorners(const SPFlatFrame& frame) {
    const PVector2 across = frame.x * kCheckPointHalfSide;
    const PVector2 along = frame.y * kCheckPointHalfSide;
    const PVector2 c = frame.origin;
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
    const SPFlatFrame frame = FlatFrameOf(checkPoint);
    const FlatPoints corners = FrameCorners(frame);
    auto apart = [&](const PVector2& axis) { return ApartAlong(Vec2Normalize(axis), points, corners); };
    if (apart(frame.x) || apart(frame.y)) return false;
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
    if (parts.empty()) return IsNearCheckPointFrame(car.GetPosition(), 0.0f, checkPoint);
    return std::any_of(parts.begin(), parts.end(), [&](const CPObb& box) { return BoxOverlapsFrame(box, checkPoint); });
}

bool IsNearCheckPointFrame(const PVector3& point, float margin, const CPGameObject& checkPoint) {
    const PVector2 offsets = FlatFrameOf(checkPoint).Offsets(point);
    const float reach = kCheckPointHalfSide + margin;
    return std::fabs(offsets.x) < reach && std::fabs(offsets.y) < reach;
}
