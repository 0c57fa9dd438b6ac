#pragma once
#include "math/PMath.h"

class CPGameObject;

// The frame a check point's beacon draws on the ground: a square of half side kCheckPointHalfSide
// around the check point, turned with it. A car is in it when its body, seen from above, overlaps
// the square (heights play no part): a car whose nose stands in the frame is in it.
constexpr float kCheckPointHalfSide = 4.0f;

// True when one of the car's part boxes, seen from above, overlaps the check point's frame; a car
// without part boxes counts by its position alone (IsNearCheckPointFrame with no margin).
bool IsInCheckPointFrame(const CPGameObject& car, const CPGameObject& checkPoint);

// True when the point, seen from above, lies inside the check point's frame widened by margin on
// every side (strictly: on the widened edge is outside).
bool IsNearCheckPointFrame(const PVector3& point, float margin, const CPGameObject& checkPoint);
