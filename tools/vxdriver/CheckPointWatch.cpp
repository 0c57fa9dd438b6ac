/*
 * Keeps per-check-point counters across frames: a changed index resets them, but the longest
 * figures outlive every reset.
 */
#include "CheckPointWatch.h"

#include <algorithm>

void CheckPointWatch::Watch(int index, bool shown, float distance, float seconds) {
    if (index != m_index) {
        m_index = index;
        m_marked = false;
        m_nearSeconds = 0.0f;
        m_stalledSeconds = 0.0f;
    }
    if (!shown) return;
    // The mark moves only when the car gets kProgress nearer: with the mark at 20, a distance of
    // 16 stalls, while 15 counts as progress and resets the stall.
    if (!m_marked || distance <= m_mark - kProgress) {
        m_marked = true;
        m_mark = distance;
        m_stalledSeconds = 0.0f;
    } else {
        m_stalledSeconds += seconds;
        m_longestStalled = std::max(m_longestStalled, m_stalledSeconds);
    }
    if (distance >= kNear) return;
    m_nearSeconds += seconds;
    m_longestNear = std::max(m_longestNear, m_nearSeconds);
}
