#pragma once
#include "math/PMatrix.h"
#include "math/PVector3.h"

// Where the HUD's arrows sit: those to off-screen targets on the screen's border, a little
// inside, turned toward the target; the check point's marker, while the check point is in view,
// over it, pointing down at it.

// How far inside the screen's edges the arrows stay, in pixels.
constexpr float kHudArrowInset = 20.0f;

// The point where the ray from the screen's centre toward (px, py) (screen pixels) leaves the
// screen, moved kHudArrowInset pixels back toward the centre. False (no arrow) when (px, py) is the centre
// or the ray meets no edge.
bool BorderPoint(float px, float py, int screenWidth, int screenHeight, float& x, float& y);

// The arrow for a target seen from the car, in the horizontal plane of the view that looks along
// viewHeading (radians about z from +x; ViewFrame.h): its place on the border and its angle
// (radians, 0 pointing up, clockwise). A target ahead of the view gets an arrow at the top, one
// behind at the bottom. False (no arrow) when the target stands where the car stands.
bool ArrowToward(const PVector3& target, const PVector3& car, float viewHeading, int screenWidth, int screenHeight,
                 float& x, float& y, float& angle);

// The screen point (pixels from the top left) where the view of viewProjection (Direct3D's clip
// space) shows the world point. False when the point lies behind the eye or is not finite.
bool ScreenPoint(const PVector3& point, const PMatrix& viewProjection, int screenWidth, int screenHeight, float& x,
                 float& y);
