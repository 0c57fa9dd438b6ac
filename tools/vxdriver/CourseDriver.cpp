#include "CourseDriver.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "FlatAngles.h"
#include "Render/PGameObject.h"
#include "game/PLevel.h"
#include "game/PPlayerCar.h"

namespace {

// Towers nearer than this are shot down before the car goes on.
constexpr float kTowerReach = 30.0f;
// The gun hits a tower from this near; nearer than kTowerTooClose the car backs off to kTowerBackOff.
constexpr float kTowerFiringRange = 16.0f;
constexpr float kTowerTooClose = 9.0f;
constexpr float kTowerBackOff = 15.0f;
// Speeds (units a second): on the straight, into a sharp turn, while turning hard, at a tower.
constexpr float kCruiseSpeed = 14.0f;
constexpr float kCornerSpeed = 6.0f;
constexpr float kTurningSpeed = 5.0f;
constexpr float kTowerSpeed = 4.0f;
// How far ahead of a check point the car slows for a sharp turn after it, and what is sharp.
constexpr float kCornerDistance = 14.0f;
constexpr float kSharpTurn = kPi / 3.0f;
// Heading errors: past kHardTurn the car slows down; within kStraight it steers no more. The
// steering looks kLead seconds ahead, since the wheels take a few tenths to follow the keys.
constexpr float kHardTurn = 0.8f;
constexpr float kStraight = 0.06f;
constexpr float kLead = 0.35f;
// The share of a frame's measured speed in the speed the driver goes by.
constexpr float kSpeedSmoothing = 0.4f;
// A car that moved less than kStuckDistance in kStuckSeconds of driving on backs out for
// kBackingSeconds.
constexpr float kStuckDistance = 1.5f;
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackingSeconds = 1.5f;
// The gun fires at what lies within kFiringRange and kFiringAngle of the heading, in bursts of
// kBurstSeconds: a held trigger lets go when the magazine empties, so each burst pulls it again.
constexpr float kFiringRange = 25.0f;
constexpr float kFiringAngle = 0.3f;
constexpr float kBurstSeconds = 1.0f;
// The super weapon goes off when kCrowd enemies are within kCrowdRange, or one is within
// kCrowdRange and the car's health is below kLowHealth; at most every kSuperPause.
constexpr float kCrowdRange = 12.0f;
constexpr int kCrowd = 2;
constexpr float kLowHealth = 60.0f;
constexpr float kSuperPause = 5.0f;

// The nearest object of the list to the point, within reach; its distance goes to nearest.
void NearestOf(const CPLevel::ObjectList* list, const PVector3& point, float& nearest, PVector3& found) {
    if (!list) return;
    for (const TPtr<CPGameObject>& object : *list) {
        const float distance = FlatDistance(point, object->GetPosition());
        if (distance < nearest) {
            nearest = distance;
            found = object->GetPosition();
        }
    }
}

}  // namespace

void CourseDriver::Reset() { *this = CourseDriver{}; }

bool CourseDriver::ChooseGoal(const CPLevel& level, PVector3& goal) const {
    const PVector3& car = level.Scene().PlayerCar()->GetPosition();
    float nearest = kTowerReach;
    NearestOf(level.Stages().StageTargets(), car, nearest, goal);
    NearestOf(level.Stages().CheckPointTargets(), car, nearest, goal);
    if (nearest < kTowerReach) return true;
    if (const SPCheckPoint* next = level.Stages().NextCheckPoint()) goal = next->object->GetPosition();
    return false;
}

float CourseDriver::WantedSpeed(const CPLevel& level, float distance, float headingError, bool tower) const {
    if (tower)
        return distance > kTowerFiringRange + 8.0f ? kCruiseSpeed : distance > kTowerFiringRange ? kTowerSpeed : 0.0f;
    if (std::fabs(headingError) > kHardTurn) return kTurningSpeed;
    const LevelStages::CheckPoints& points = level.Stages().GetCheckPoints();
    const SPCheckPoint* next = level.Stages().NextCheckPoint();
    if (distance < kCornerDistance && next) {
        const auto here =
            std::find_if(points.begin(), points.end(), [next](const SPCheckPoint& p) { return &p == next; });
        const auto after = std::next(here);
        if (after != points.end()) {
            const PVector3& at = next->object->GetPosition();
            const float turn = Wrapped(Bearing(at, after->object->GetPosition()) -
                                       Bearing(level.Scene().PlayerCar()->GetPosition(), at));
            if (std::fabs(turn) > kSharpTurn) return kCornerSpeed;
        }
    }
    return kCruiseSpeed;
}

bool CourseDriver::UpdateStuck(const PVector3& position, float frameTime) {
    if (m_stuckTime == 0.0f) m_stuckFrom = position;
    m_stuckTime += frameTime;
    if (m_stuckTime < kStuckSeconds) return false;
    m_stuckTime = 0.0f;
    return FlatDistance(m_stuckFrom, position) < kStuckDistance;
}

DriverKeys CourseDriver::Steer(float headingError, float yawRate, float speed, float wantedSpeed) const {
    DriverKeys keys;
    const float ahead = headingError - yawRate * kLead;
    keys.left = ahead > kStraight;
    keys.right = ahead < -kStraight;
    keys.up = speed < wantedSpeed - 0.5f;
    keys.down = speed > wantedSpeed + 2.0f;
    return keys;
}

bool CourseDriver::CrowdedByEnemies(const CPLevel& level, float frameTime) {
    m_superWait -= frameTime;
    if (m_superWait > 0.0f) return false;
    int near = 0;
    for (const TPtr<CPGameObject>& enemy : level.Queries().Enemies()) {
        near += FlatDistance(level.Scene().PlayerCar()->GetPosition(), enemy->GetPosition()) < kCrowdRange;
    }
    const bool hurt = level.GetPlayerCar()->health < kLowHealth;
    if (near < kCrowd && !(near > 0 && hurt)) return false;
    m_superWait = kSuperPause;
    return true;
}

bool CourseDriver::SomethingToShootAhead(const CPLevel& level, bool tower, float distance, float headingError) const {
    if (tower && distance < kFiringRange && std::fabs(headingError) < kFiringAngle) return true;
    const PVector3& car = level.Scene().PlayerCar()->GetPosition();
    for (const TPtr<CPGameObject>& enemy : level.Queries().Enemies()) {
        const PVector3& at = enemy->GetPosition();
        if (FlatDistance(car, at) < kFiringRange &&
            std::fabs(Wrapped(Bearing(car, at) - level.GetPlayerHeading())) < kFiringAngle) {
            return true;
        }
    }
    return false;
}

bool CourseDriver::Fire(bool wanted, float frameTime) {
    if (!wanted || m_burstTime >= kBurstSeconds) {
        m_burstTime = 0.0f;  // a frame with the trigger let go
        return false;
    }
    m_burstTime += frameTime;
    return true;
}

DriverKeys CourseDriver::Decide(const CPLevel& level, float frameTime) {
    const PVector3 position = level.Scene().PlayerCar()->GetPosition();
    const float heading = level.GetPlayerHeading();
    float yawRate = 0.0f;
    if (m_seen && frameTime > 0.0f) {
        // Frames hold seven or eight physics steps: the speed is smoothed over a few.
        const float measured = ((position.x - m_lastPosition.x) * std::cos(heading) +
                                (position.y - m_lastPosition.y) * std::sin(heading)) /
                               frameTime;
        m_speed += (measured - m_speed) * kSpeedSmoothing;
        yawRate = ScreenAngle(HeadingDirection(heading), m_lastHeading) / frameTime;
    }
    m_seen = true;
    m_lastPosition = position;
    m_lastHeading = heading;

    PVector3 goal = position;
    const bool tower = ChooseGoal(level, goal);
    const float distance = FlatDistance(position, goal);
    const float error = ScreenAngle(goal - position, heading);

    DriverKeys keys;
    const float speed = m_speed;
    if (m_backingTime <= 0.0f && UpdateStuck(position, frameTime)) {
        m_backingTime = kBackingSeconds;
        m_backingSteer = error > 0.0f ? -1.0f : 1.0f;  // backing, the nose swings against the wheels
    }
    if (tower) {
        if (distance < kTowerTooClose) m_tooClose = true;
        if (distance > kTowerBackOff) m_tooClose = false;
    } else {
        m_tooClose = false;
    }
    if (m_backingTime > 0.0f) {
        m_backingTime -= frameTime;
        keys.down = true;
        keys.left = m_backingSteer > 0.0f;
        keys.right = m_backingSteer < 0.0f;
    } else if (m_tooClose) {
        keys.down = true;
    } else {
        keys = Steer(error, yawRate, speed, WantedSpeed(level, distance, error, tower));
    }
    keys.fire = Fire(SomethingToShootAhead(level, tower, distance, error), frameTime);
    keys.super = CrowdedByEnemies(level, frameTime);
    return keys;
}
