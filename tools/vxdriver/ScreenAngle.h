#pragma once
#include <cmath>

#include "math/PVector3.h"
#include "math/ViewFrame.h"

// The angle at which a view looking along viewHeading (radians about z from +x) shows the flat
// world offset, from the screen's up (the view's forward direction): positive toward the screen's
// left, negative toward its right. The view is left-handed (ViewFrame.h), so this is not the
// world's counterclockwise angle: looking along +y, +x lies to the left.
inline float ScreenAngle(const PVector3& offset, float viewHeading) {
    const PVector2 shown = ViewFrameOffset(offset, viewHeading);
    return std::atan2(-shown.x, -shown.y);
}

// The flat direction of a heading (radians about z from +x).
inline PVector3 HeadingDirection(float heading) { return {std::cos(heading), std::sin(heading), 0.0f}; }
