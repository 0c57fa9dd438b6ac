#pragma once

// Watches the car's way to the check point the HUD shows, frame by frame, for the figures of a
// mission's line: the longest time spent near a check point before reaching it (circling it or
// held before it), and the longest time without getting kProgress units nearer to it (stalled
// anywhere on the way: against a wall, in a crowd). It feeds no decision of the driver.
class CheckPointWatch {
public:
    // A car this near (flat) to the shown check point is about to reach it.
    static constexpr float kNear = 12.0f;
    // Getting this much nearer to the shown check point counts as progress.
    static constexpr float kProgress = 5.0f;

    // One frame of seconds: the index of the check point, whether one is shown, and the car's
    // flat distance to it. A new index starts both counts afresh; a frame with none shown counts
    // for neither.
    void Watch(int index, bool shown, float distance, float seconds);

    // The most seconds spent within kNear of any one check point.
    float LongestNear() const { return m_longestNear; }
    // The most seconds spent without getting kProgress units nearer to the shown check point.
    float LongestWithoutProgress() const { return m_longestStalled; }

private:
    int m_index = -1;
    bool m_marked = false;         // a distance to get nearer than is marked for this check point
    float m_mark = 0.0f;           // the nearest the car came, as of its last progress
    float m_nearSeconds = 0.0f;    // spent near this check point so far
    float m_stalledSeconds = 0.0f;  // since the last progress toward it
    float m_longestNear = 0.0f;
    float m_longestStalled = 0.0f;
};
