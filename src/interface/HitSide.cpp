/*
 * Picks the screen edge a hit came from by comparing the offset's vertical and horizontal sizes.
 */
#include "interface/HitSide.h"

#include <cmath>

HitSide HitSideOf(const PVector2& onScreen) {
    if (-onScreen.y >= std::fabs(onScreen.x)) return HitSide::Ahead;
    if (onScreen.y >= std::fabs(onScreen.x)) return HitSide::Behind;
    return onScreen.x > 0.0f ? HitSide::Right : HitSide::Left;
}
