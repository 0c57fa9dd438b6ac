/*
 * Keeps the HUD's attacker marks: Hit renews the shown mark whose way matches, else reuses the one
 * with least time left, and Update counts each down to zero.
 */
#include "game/HitMarks.h"

#include <algorithm>
#include <cmath>

void HitMarks::Hit(const PVector3& from) {
    // Both ways are unit vectors, so their dot product is the cosine of the angle between them.
    const float sameAttacker = std::cos(kSameAttackerAngle);
    Mark* chosen = &m_marks[0];
    for (Mark& mark : m_marks) {
        if (mark.timeLeft > 0.0f && Vec3Dot(mark.from, from) >= sameAttacker) {
            chosen = &mark;
            break;
        }
        if (mark.timeLeft < chosen->timeLeft) chosen = &mark;
    }
    chosen->from = from;
    chosen->timeLeft = kSeconds;
}

void HitMarks::Update(float frameDelta) {
    for (Mark& mark : m_marks) mark.timeLeft = std::max(mark.timeLeft - frameDelta, 0.0f);
}
