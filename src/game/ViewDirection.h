#pragma once
#include "math/PVector3.h"

// The text key of where a point lies from another as the view looking along viewHeading (radians
// about z from +x, the chase camera's heading; ViewFrame.h) shows it, the way the border arrows
// point: "dir_ahead", "dir_ahead_right", "dir_right", "dir_behind_right", "dir_behind",
// "dir_behind_left", "dir_left" or "dir_ahead_left", the nearest of the eight by x and y;
// "dir_near" when it lies within kBesideDistance.
const char* ViewDirectionKey(const PVector3& from, const PVector3& to, float viewHeading);

constexpr float kBesideDistance = 10.0f;
