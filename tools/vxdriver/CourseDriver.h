#pragma once
#include "math/PVector3.h"

class CPLevel;

// The keys a driver holds during one frame of a mission.
struct DriverKeys {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool fire = false;
    bool super = false;
};

// Drives the player's car round a running level's course by its keys alone, from what a player
// sees: the car's place, heading and speed, the next check point, the towers to shoot down and the
// enemies near. A tower of the current stage or check point within reach is shot down first
// (driving at it with the gun firing, backing off when too close); otherwise the car heads for the
// next check point, steering ahead of its turning (the wheels follow the keys slowly) and slowing
// for a sharp turn. A car that stops moving backs out and tries again. The gun fires all the time;
// the super weapon goes off when enemies crowd the car. Left and right are the screen's: angles
// are measured as a view along the car's heading shows them (FlatAngles.h).
class CourseDriver {
public:
    // A new level begins: nothing of the last one's car is kept.
    void Reset();
    // The keys for the frame, after a frame of frameTime seconds.
    DriverKeys Decide(const CPLevel& level, float frameTime);

private:
    // Where to drive: the nearest tower to shoot within reach, else the next check point; whether
    // it is a tower.
    bool ChooseGoal(const CPLevel& level, PVector3& goal) const;
    // The speed to keep on the way to the goal.
    float WantedSpeed(const CPLevel& level, float distance, float headingError, bool tower) const;
    // Whether the car is stuck: it hardly moved over the last few seconds of driving on.
    bool UpdateStuck(const PVector3& position, float frameTime);
    // The keys toward the goal headingError radians to the left of the nose (on screen) while the
    // car turns to the left at yawRate radians a second.
    DriverKeys Steer(float headingError, float yawRate, float speed, float wantedSpeed) const;
    bool CrowdedByEnemies(const CPLevel& level, float frameTime);
    // Whether the goal's tower or an enemy lies in the line of fire.
    bool SomethingToShootAhead(const CPLevel& level, bool tower, float distance, float headingError) const;
    // Whether the trigger is held this frame, when firing is wanted.
    bool Fire(bool wanted, float frameTime);

    bool m_seen = false;  // the car was seen last frame
    PVector3 m_lastPosition{0.0f, 0.0f, 0.0f};
    float m_lastHeading = 0.0f;
    float m_speed = 0.0f;                    // forward speed, smoothed
    float m_stuckTime = 0.0f;                // seconds into the current check of being stuck
    PVector3 m_stuckFrom{0.0f, 0.0f, 0.0f};  // where the car was when the check began
    float m_backingTime = 0.0f;              // seconds left of backing out
    float m_backingSteer = 0.0f;             // the side backing out turns the car to: +1 left, -1 right
    bool m_tooClose = false;                 // backing off from a tower until far enough
    float m_superWait = 0.0f;                // seconds before the super weapon may go off again
    float m_burstTime = 0.0f;                // seconds into the current burst of fire
};
