/*
 * Formats a mission's end and a stand-still as single text lines, with life rounded up by
 * ShownLife.
 */
#include "MissionLines.h"

#include <cmath>
#include <cstdio>

#include "CheckPointWatch.h"

// ceil rounds up, so health 0.2 reads 1 and 76.0 stays 76.
int ShownLife(float health) { return static_cast<int>(std::ceil(health)); }

std::string OutcomeLine(const MissionOutcome& outcome) {
    char line[256];
    // snprintf stops at 255 characters plus the terminator, so a longer line comes out cut short.
    std::snprintf(line, sizeof(line),
                  "%s in %.1f s, life %d, level time left %.1f of %.1f s, longest near a check point %.1f s, "
                  "longest without getting %.0f units nearer %.1f s",
                  outcome.won ? "won" : "lost", outcome.seconds, ShownLife(outcome.life), outcome.levelTimeLeft,
                  outcome.levelTime, outcome.longestNear, CheckPointWatch::kProgress,
                  outcome.longestWithoutProgress);
    return line;
}

std::string StandStillLine(float seconds, float fromX, float fromY, float toX, float toY, float life) {
    char line[160];
    // The distance moved is the flat straight line between the two points, not the path driven.
    std::snprintf(line, sizeof(line), "stood %.1f s: moved %.1f units, from (%.1f, %.1f) to (%.1f, %.1f), life %d",
                  seconds, std::hypot(toX - fromX, toY - fromY), fromX, fromY, toX, toY, ShownLife(life));
    return line;
}
