#pragma once
#include <string>

// The lines vxdriver prints of how a mission went. Life is shown rounded up, as the HUD's bar
// has it: a car that lives never reads 0.

struct MissionOutcome {
    bool won = false;
    float seconds = 0.0f;        // game seconds played
    float life = 0.0f;           // the car's health at the end
    float levelTimeLeft = 0.0f;  // what the level's timer showed at the end
    float levelTime = 0.0f;      // and at the start
    float longestNear = 0.0f;    // CheckPointWatch's figures
    float longestWithoutProgress = 0.0f;
};

// Health as a whole number, rounded up.
int ShownLife(float health);

// "won in 83.4 s, life 76, level time left 136.6 of 220.0 s, longest near a check point 4.2 s,
// longest without getting 5 units nearer 6.1 s" (or "lost in ...").
std::string OutcomeLine(const MissionOutcome& outcome);

// "stood 30.0 s: moved 0.3 units, from (0.0, -30.0) to (0.1, -29.7), life 64".
std::string StandStillLine(float seconds, float fromX, float fromY, float toX, float toY, float life);
