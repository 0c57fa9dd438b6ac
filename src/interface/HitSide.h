#pragma once
#include "math/PVector2.h"

// The side of the screen a hit on the car came from, for the HUD's red mark at that edge.
enum class HitSide { Ahead, Left, Behind, Right };

// The edge the way from the car toward the hit points at, given as the screen shows it (x toward
// the right, y toward the bottom: ViewFrameOffset): the top is ahead, the bottom behind (an exact
// diagonal counts as ahead or behind). No way at all is ahead.
HitSide HitSideOf(const PVector2& onScreen);
