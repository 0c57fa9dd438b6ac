#pragma once
#include "math/PVector3.h"

// Where the HUD's arrows to off-screen targets sit: on the screen's border, 20 pixels inside,
// turned toward the target.

// The point where the ray from the screen's centre toward (px, py) (screen pixels) leaves the
// screen, moved 20 pixels back toward the centre. False (no arrow) when (px, py) is the centre
// or the ray meets no edge.
bool BorderPoint(float px, float py, int screenWidth, int screenHeight, float& x, float& y);

// The arrow for a target seen from the car, in the horizontal plane of the view that looks along
// viewHeading (radians about z from +x; ViewFrame.h): its place on the border and its angle
// (radians, 0 pointing up, clockwise). A target ahead of the view gets an arrow at the top, one
// behind at the bottom. False (no arrow) when the target stands where the car stands.
bool ArrowToward(const PVector3& target, const PVector3& car, float viewHeading, int screenWidth, int screenHeight,
                 float& x, float& y, float& angle);
