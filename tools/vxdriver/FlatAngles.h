#pragma once
#include <cmath>

#include "math/PMathConstants.h"
#include "math/PVector3.h"
#include "math/ViewFrame.h"

// Directions and distances in the ground's plane (z is left out), as the drivers judge them.

// The angle brought into -pi..pi.
inline float Wrapped(float angle) { return std::remainder(angle, 2.0f * kPi); }

inline float FlatDistance(const PVector3& a, const PVector3& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The heading (radians about z from +x) from one point toward another.
inline float Bearing(const PVector3& from, const PVector3& to) { return std::atan2(to.y - from.y, to.x - from.x); }

// The flat direction of a heading.
inline PVector3 HeadingDirection(float heading) { return {std::cos(heading), std::sin(heading), 0.0f}; }

// The angle at which a view looking along viewHeading shows the flat world offset, from the
// screen's up (the view's forward direction): positive toward the screen's left, negative toward
// its right. The view is left-handed (ViewFrame.h), so this is not the world's counterclockwise
// angle: looking along +y, +x lies to the left.
inline float ScreenAngle(const PVector3& offset, float viewHeading) {
    const PVector2 shown = ViewFrameOffset(offset, viewHeading);
    return std::atan2(-shown.x, -shown.y);
}
