/*
 * Culls a screen-facing quad in clip space by testing its four corners against each side of the
 * clip volume.
 */
#include "Render/ClipSpace.h"

#include <cmath>

namespace {

constexpr float kMargin = 0.02f;

// How far a clip-space point lies beyond each side of the volume (positive: outside).
struct Beyond {
    float side[6];
};

Beyond BeyondSides(const PVector4& p) {
    const float margin = kMargin * std::fabs(p.w);
    // For w = 2 the margin is 0.04, so a corner counts as beyond the right side only when x >
    // 2.04. The depth sides get no margin: z < 0 or z > w.
    return {{-p.x - p.w - margin, p.x - p.w - margin, -p.y - p.w - margin, p.y - p.w - margin, -p.z, p.z - p.w}};
}

}  // namespace

bool QuadOutsideClip(const PVector4& centre, const PVector4& across, const PVector4& down) {
    const Beyond corners[4] = {BeyondSides(centre - across - down), BeyondSides(centre + across - down),
                               BeyondSides(centre + across + down), BeyondSides(centre - across + down)};
    // Corners must all be beyond the same side; corners beyond different sides are not enough, so
    // such a quad is kept.
    for (int side = 0; side < 6; ++side) {
        bool allOutside = true;
        for (const Beyond& corner : corners) allOutside = allOutside && corner.side[side] > 0.0f;
        if (allOutside) return true;
    }
    return false;
}
