/*
 * An axis-aligned box kept as min and max corners, with centre and half-extents derived from them
 * by Recompute. Merge, SetFromObb and SetFromObbs recompute at once. MergeNoRecompute, AddShadow
 * and SetEmpty change only the corners, so Recompute must follow before the segment test, which
 * reads only centre and half-extents. A box is empty when any minimum lies above its maximum.
 */
#include "Render/PBoundingBox.h"

#include <cmath>

#include "Render/PObb.h"

namespace {

PVector3 Smaller(const PVector3& a, const PVector3& b) {
    // Each axis is taken separately; where b is NaN the comparison fails and a's value stays.
    return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z};
}

PVector3 Larger(const PVector3& a, const PVector3& b) {
    return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z};
}

// Distance from p to the interval [low, high] along one axis.
float AxisGap(float p, float low, float high) {
    if (p < low) {
        return low - p;
    }
    if (p > high) {
        return p - high;
    }
    return 0.0f;
}

}  // namespace

CPBoundingBox::CPBoundingBox() {
    SetEmpty();
    Recompute();
}

void CPBoundingBox::Recompute() {
    centre = (min + max) * 0.5f;
    halfExtents = (max - min) * 0.5f;
}

bool CPBoundingBox::IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

PVector3 CPBoundingBox::HalfExtentsOrZero() const { return IsEmpty() ? PVector3{0.0f, 0.0f, 0.0f} : halfExtents; }

void CPBoundingBox::SetEmpty() {
    min = {kEmptyExtent, kEmptyExtent, kEmptyExtent};
    max = {-kEmptyExtent, -kEmptyExtent, -kEmptyExtent};
}

void CPBoundingBox::SetFromObb(const CPObb& box) {
    min = box.GetMin();
    max = box.GetMax();
    Recompute();
}

void CPBoundingBox::SetFromObbs(const std::vector<CPObb>& boxes) {
    if (boxes.empty()) {
        SetEmpty();
        return;
    }
    // Starting from the first box keeps the empty case apart and makes the first merge a no-op.
    min = boxes.front().GetMin();
    max = boxes.front().GetMax();
    for (const CPObb& box : boxes) {
        min = Smaller(min, box.GetMin());
        max = Larger(max, box.GetMax());
    }
    Recompute();
}

void CPBoundingBox::Merge(const CPBoundingBox& other) {
    MergeNoRecompute(other);
    Recompute();
}

void CPBoundingBox::MergeNoRecompute(const CPBoundingBox& other) {
    min = Smaller(min, other.min);
    max = Larger(max, other.max);
}

void CPBoundingBox::AddShadow(const PMatrix& matrix) {
    // The corners are read before the loop, so the box grows to hold itself and the eight
    // transformed corners, never corners of the growing box.
    const PVector3 low = min;
    const PVector3 high = max;
    for (int i = 0; i < 8; ++i) {
        // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z: i = 5 is (high.x, low.y, high.z).
        const PVector3 corner{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
        const PVector3 shadow = Vec3TransformCoord(corner, matrix);
        min = Smaller(min, shadow);
        max = Larger(max, shadow);
    }
}

bool CPBoundingBox::IntersectsSegment(const PVector3& origin, const PVector3& direction, float length) const {
    // A separating-axis test: the segment from origin to origin + direction × length is taken by
    // its midpoint and half-length e. It is tested against the three box axes and the three cross
    // products of direction with them, and any axis that separates the two rules out contact;
    // touching counts as contact.
    const float e = length * 0.5f;
    const PVector3 t = centre - (origin + direction * e);
    const PVector3 d = direction;
    const PVector3& h = halfExtents;
    const PVector3 ad{std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};

    if (std::fabs(t.x) > e * ad.x + h.x || std::fabs(t.y) > e * ad.y + h.y || std::fabs(t.z) > e * ad.z + h.z) {
        return false;
    }
    if (std::fabs(t.y * d.z - t.z * d.y) > h.y * ad.z + h.z * ad.y) {
        return false;
    }
    if (std::fabs(t.z * d.x - t.x * d.z) > h.x * ad.z + h.z * ad.x) {
        return false;
    }
    return !(std::fabs(t.x * d.y - t.y * d.x) > h.x * ad.y + h.y * ad.x);
}

bool CPBoundingBox::IntersectsSphere(const PVector3& point, float radius) const {
    const PVector3 gap{AxisGap(point.x, min.x, max.x), AxisGap(point.y, min.y, max.y), AxisGap(point.z, min.z, max.z)};
    // The gap is zero along axes where the point lies inside, so a point inside the box gives 0
    // and a sphere that just touches counts.
    return Vec3LengthSq(gap) <= radius * radius;
}
