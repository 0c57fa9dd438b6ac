#pragma once
#include "math/PVector4.h"

// Whether the parallelogram centre ± across ± down, given in clip space, lies wholly outside
// one side of Direct3D's clip volume (-w <= x <= w, -w <= y <= w, 0 <= z <= w). The four
// sides across the screen are moved out by 2 % of |w| first, so that the half-pixel offset of
// the drawing cannot bring a quad judged outside back onto the screen. Such a quad draws no
// pixel.
bool QuadOutsideClip(const PVector4& centre, const PVector4& across, const PVector4& down);
