#pragma once
#include <deque>

#include "CourseDriver.h"
#include "math/PVector3.h"

class CPLevel;

// What a player sees of a running mission in one frame. Angles are radians on the screen from the
// view's forward direction (its up), positive toward the screen's left (FlatAngles.h).
struct PlayerSight {
    float time = 0.0f;  // game seconds since the mission began
    // The next check point's marker (the border arrow and the minimap's marker): its direction and
    // the distance the minimap shows; none after the last check point.
    bool checkPoint = false;
    float checkPointAngle = 0.0f;
    float checkPointDistance = 0.0f;
    // The nearest tower marked as a target (a blinking arrow and minimap marker), if any is near.
    bool tower = false;
    float towerAngle = 0.0f;
    float towerDistance = 0.0f;
    // The car's nose on screen, from the view's forward direction.
    float noseAngle = 0.0f;
    // The car's turning on screen (radians a second, positive to the left) and its forward speed
    // as the view moves by (units a second).
    float turnRate = 0.0f;
    float speed = 0.0f;
    // An enemy or a marked tower on screen in the line of fire; enemies on screen close round.
    bool somethingAhead = false;
    int enemiesClose = 0;
    float life = 0.0f;
};

// Drives a mission by its keys from what a player sees (PlayerSight), not from the level's hidden
// data: it follows the next check point's marker relative to the view, shoots down the marked
// towers near, judges its speed by the view's motion and fires at what is in the line of fire. Like
// a person it reacts late, going by what it saw its reaction time ago (kReaction unless told), and
// holds each key down for at least kShortestPress. A car whose view stops moving while driving on
// backs out and tries again.
class PlayerViewDriver {
public:
    static constexpr float kReaction = 0.25f;
    static constexpr float kShortestPress = 0.1f;

    explicit PlayerViewDriver(float reaction = kReaction) : m_reaction(reaction) {}

    // What a player sees of the level now; frameTime is the last frame's length.
    PlayerSight Look(const CPLevel& level, float frameTime);
    // The keys for the frame, after a frame of frameTime seconds.
    DriverKeys Decide(const CPLevel& level, float frameTime);

private:
    // The keys a player wants from what was seen the reaction time ago.
    DriverKeys Want(const PlayerSight& sight, float frameTime);
    // A key changes only after it was held (or left) for kShortestPress.
    void Hold(bool& key, bool wanted, float& since, float frameTime) const;
    bool Stuck(const PlayerSight& sight, bool drivingOn, float frameTime);
    bool Fire(bool wanted, float frameTime);

    float m_reaction;                // seconds
    std::deque<PlayerSight> m_seen;  // the last m_reaction seconds of sights
    float m_time = 0.0f;
    bool m_looked = false;
    PVector3 m_lastPlace{0.0f, 0.0f, 0.0f};  // where the car was seen last frame
    float m_lastHeading = 0.0f;
    DriverKeys m_keys;
    float m_since[6] = {};        // seconds each key has been as it is
    float m_stuckTime = 0.0f;     // seconds into the current check of being stuck
    float m_stuckMoved = 0.0f;    // distance moved since it began
    float m_backingTime = 0.0f;   // seconds left of backing out
    float m_backingSteer = 0.0f;  // +1 left, -1 right while backing out
    bool m_tooClose = false;      // backing off from a tower until far enough
    float m_towerTime = 0.0f;     // seconds spent at towers without a break
    float m_towerRest = 0.0f;     // seconds left of leaving the towers alone
    float m_burstTime = 0.0f;
    float m_superWait = 0.0f;
};
