#pragma once
#include <cmath>

#include "math/PVector2.h"
#include "math/PVector3.h"

// A flat offset in the world (x and y; z is left out) as a view looking along `heading` (radians
// about z from +x, the chase camera's heading) shows it on the screen: x toward the screen's
// right, y toward its bottom, in world units. The view is drawn through a left-handed look-at, so
// that, looking along +y, +x lies to the left. Flat overlays (the minimap, the border arrows) turn
// with it to agree with the view.
inline PVector2 ViewFrameOffset(const PVector3& offset, float heading) {
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    return {offset.y * c - offset.x * s, -(offset.x * c + offset.y * s)};
}

// The flat world offset that the view looking along `heading` shows at the screen offset: the
// inverse of ViewFrameOffset (z is 0).
inline PVector3 WorldOffsetOfView(const PVector2& screen, float heading) {
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    return {-screen.x * s - screen.y * c, screen.x * c - screen.y * s, 0.0f};
}
