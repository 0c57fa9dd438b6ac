#include "PlayerViewDriver.h"

#include <cmath>

#include "FlatAngles.h"
#include "Render/PGameObject.h"
#include "Render/PPerspectiveCamera.h"
#include "game/PCamera.h"
#include "game/PLevel.h"
#include "game/PPlayerCar.h"

namespace {

// Marked towers nearer than this are shot down before the car goes on; the gun hits them from
// kTowerFiringRange; nearer than kTowerTooClose the car backs off to kTowerBackOff.
constexpr float kTowerReach = 30.0f;
constexpr float kTowerFiringRange = 19.0f;
constexpr float kTowerTooClose = 13.0f;
constexpr float kTowerBackOff = 18.0f;
// A tower still standing after kTowerPatience seconds at it (shots that never reach it) is left
// alone for kTowerRest seconds.
constexpr float kTowerPatience = 12.0f;
constexpr float kTowerRest = 20.0f;
// Speeds (units a second): on the straight, near the check point, while turning hard, at a tower.
constexpr float kCruiseSpeed = 14.0f;
constexpr float kNearSpeed = 8.0f;
constexpr float kTurningSpeed = 5.0f;
constexpr float kTowerSpeed = 4.0f;
constexpr float kNearDistance = 10.0f;
// Past kHardTurn from the nose the car slows down; within kStraight it steers no more. The
// steering looks kLead seconds ahead: the wheels follow the keys slowly and the eyes are late.
constexpr float kHardTurn = 0.8f;
constexpr float kStraight = 0.08f;
constexpr float kLead = 0.6f;
// The speed seen moves this share of the way to the last frame's in kSmoothingTime (a frame of
// 20 frames a second), as much in the same time at any frame rate.
constexpr float kSpeedSmoothing = 0.4f;
constexpr float kSmoothingTime = 0.05f;
// A view that moved less than kStuckDistance in kStuckSeconds of driving on backs out.
constexpr float kStuckDistance = 1.5f;
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackingSeconds = 1.5f;
// The line of fire: within kFiringRange and kFiringAngle of the nose; bursts of kBurstSeconds
// (the trigger lets go when a magazine empties, so each burst pulls it again).
constexpr float kFiringRange = 25.0f;
constexpr float kFiringAngle = 0.3f;
constexpr float kBurstSeconds = 1.0f;
// The super weapon: kCrowd enemies on screen within kCrowdRange, or one when life is below
// kLowLife; at most every kSuperPause.
constexpr float kCrowdRange = 12.0f;
constexpr int kCrowd = 2;
constexpr float kLowLife = 60.0f;
constexpr float kSuperPause = 5.0f;
// Float sums of frame times fall a hair short of the press they add up to.
constexpr float kTimeSlack = 1e-4f;

bool OnScreen(const CPPerspectiveCamera& camera, const PVector3& at) {
    const PVector3 margin{1.0f, 1.0f, 1.0f};
    return camera.TestBox(at - margin, at + margin);
}

}  // namespace

PlayerSight PlayerViewDriver::Look(const CPLevel& level, float frameTime) {
    PlayerSight sight;
    sight.time = m_time;
    const CPCamera* view = level.Scene().Camera().Get();
    const TPtr<CPPerspectiveCamera> camera = view ? view->GetRenderCamera() : nullptr;
    const CPPlayerCar* car = level.GetPlayerCar();
    if (!camera || !car) return sight;
    const PVector3 at = car->GetPosition();
    const float viewHeading = Bearing(camera->GetEye(), camera->GetTarget());
    const float heading = level.GetPlayerHeading();
    sight.noseAngle = ScreenAngle(HeadingDirection(heading), viewHeading);
    sight.life = car->health;
    if (m_looked && frameTime > 0.0f) {
        const float forward = (at.x - m_lastPlace.x) * std::cos(heading) + (at.y - m_lastPlace.y) * std::sin(heading);
        const float speed = m_seen.empty() ? 0.0f : m_seen.back().speed;
        const float share = 1.0f - std::pow(1.0f - kSpeedSmoothing, frameTime / kSmoothingTime);
        sight.speed = speed + (forward / frameTime - speed) * share;
        sight.turnRate = ScreenAngle(HeadingDirection(heading), m_lastHeading) / frameTime;
    }
    m_looked = true;
    m_lastPlace = at;
    m_lastHeading = heading;

    // The HUD marks the next check point while one is shown.
    const SPCheckPoint* next = level.Stages().NextCheckPoint();
    if (level.Stages().CurrentCheckPoint() && next && next->object) {
        sight.checkPoint = true;
        sight.checkPointAngle = ScreenAngle(next->object->GetPosition() - at, viewHeading);
        sight.checkPointDistance = FlatDistance(at, next->object->GetPosition());
    }
    // The HUD marks the towers of the current stage and check point.
    sight.towerDistance = kTowerReach;
    for (const CPLevel::ObjectList* towers : {level.Stages().StageTargets(), level.Stages().CheckPointTargets()}) {
        if (!towers) continue;
        for (const TPtr<CPGameObject>& tower : *towers) {
            const float distance = FlatDistance(at, tower->GetPosition());
            if (distance >= sight.towerDistance) continue;
            sight.tower = true;
            sight.towerDistance = distance;
            sight.towerAngle = ScreenAngle(tower->GetPosition() - at, viewHeading);
            const bool inLine = std::fabs(Wrapped(sight.towerAngle - sight.noseAngle)) < kFiringAngle;
            sight.somethingAhead |= inLine && distance < kFiringRange && OnScreen(*camera, tower->GetPosition());
        }
    }
    for (const TPtr<CPGameObject>& enemy : level.Queries().Enemies()) {
        const PVector3& where = enemy->GetPosition();
        if (!OnScreen(*camera, where)) continue;
        const float distance = FlatDistance(at, where);
        sight.enemiesClose += distance < kCrowdRange;
        sight.somethingAhead |=
            distance < kFiringRange && std::fabs(Wrapped(Bearing(at, where) - heading)) < kFiringAngle;
    }
    return sight;
}

void PlayerViewDriver::Hold(bool& key, bool wanted, float& since, float frameTime) const {
    since += frameTime;
    if (key == wanted || since < kShortestPress - kTimeSlack) return;
    key = wanted;
    since = 0.0f;
}

bool PlayerViewDriver::Stuck(const PlayerSight& sight, bool drivingOn, float frameTime) {
    if (!drivingOn) {
        m_stuckTime = 0.0f;
        m_stuckMoved = 0.0f;
        return false;
    }
    m_stuckTime += frameTime;
    m_stuckMoved += std::fabs(sight.speed) * frameTime;
    if (m_stuckTime < kStuckSeconds) return false;
    const bool stuck = m_stuckMoved < kStuckDistance;
    m_stuckTime = 0.0f;
    m_stuckMoved = 0.0f;
    return stuck;
}

bool PlayerViewDriver::Fire(bool wanted, float frameTime) {
    if (!wanted || m_burstTime >= kBurstSeconds) {
        m_burstTime = 0.0f;
        return false;
    }
    m_burstTime += frameTime;
    return true;
}

DriverKeys PlayerViewDriver::Want(const PlayerSight& sight, float frameTime) {
    DriverKeys keys;
    // A check point nearer than the towers is driven through first, as its lit frame is.
    // A tower that stands up to kTowerPatience seconds of it is left for kTowerRest seconds.
    m_towerRest -= frameTime;
    const bool tower = m_towerRest <= 0.0f && sight.tower && sight.towerDistance < kTowerReach &&
                       !(sight.checkPoint && sight.checkPointDistance < sight.towerDistance);
    m_towerTime = tower ? m_towerTime + frameTime : 0.0f;
    if (m_towerTime > kTowerPatience) m_towerRest = kTowerRest;
    if (!tower && !sight.checkPoint) return keys;
    const float goalAngle = tower ? sight.towerAngle : sight.checkPointAngle;
    const float distance = tower ? sight.towerDistance : sight.checkPointDistance;
    const float error = Wrapped(goalAngle - sight.noseAngle);

    if (tower) {
        if (distance < kTowerTooClose) m_tooClose = true;
        if (distance > kTowerBackOff) m_tooClose = false;
    } else {
        m_tooClose = false;
    }
    const bool drivingOn = m_backingTime <= 0.0f && !m_tooClose && m_keys.up;
    if (Stuck(sight, drivingOn, frameTime)) {
        m_backingTime = kBackingSeconds;
        m_backingSteer = error > 0.0f ? -1.0f : 1.0f;  // backing, the nose swings against the wheels
    }
    if (m_backingTime > 0.0f) {
        m_backingTime -= frameTime;
        keys.down = true;
        keys.left = m_backingSteer > 0.0f;
        keys.right = m_backingSteer < 0.0f;
    } else if (m_tooClose) {
        keys.down = true;
    } else {
        float wanted = kCruiseSpeed;
        if (tower) {
            wanted = distance > kTowerFiringRange + 8.0f ? kCruiseSpeed
                     : distance > kTowerFiringRange      ? kTowerSpeed
                                                         : 0.0f;
        } else if (std::fabs(error) > kHardTurn) {
            wanted = kTurningSpeed;
        } else if (distance < kNearDistance) {
            wanted = kNearSpeed;
        }
        const float ahead = error - sight.turnRate * kLead;
        keys.left = ahead > kStraight;
        keys.right = ahead < -kStraight;
        keys.up = sight.speed < wanted - 0.5f;
        keys.down = sight.speed > wanted + 2.0f;
    }
    keys.fire = Fire(sight.somethingAhead, frameTime);
    m_superWait -= frameTime;
    if (m_superWait <= 0.0f && (sight.enemiesClose >= kCrowd || (sight.enemiesClose > 0 && sight.life < kLowLife))) {
        m_superWait = kSuperPause;
        keys.super = true;
    }
    return keys;
}

DriverKeys PlayerViewDriver::Decide(const CPLevel& level, float frameTime) {
    m_time += frameTime;
    m_seen.push_back(Look(level, frameTime));
    // The sight the player acts on: the newest one at least the reaction time old.
    while (m_seen.size() > 1 && m_time - m_seen[1].time >= m_reaction - kTimeSlack) m_seen.pop_front();
    if (m_time - m_seen.front().time < m_reaction - kTimeSlack) return m_keys;
    const DriverKeys wanted = Want(m_seen.front(), frameTime);
    Hold(m_keys.up, wanted.up, m_since[0], frameTime);
    Hold(m_keys.down, wanted.down, m_since[1], frameTime);
    Hold(m_keys.left, wanted.left, m_since[2], frameTime);
    Hold(m_keys.right, wanted.right, m_since[3], frameTime);
    Hold(m_keys.fire, wanted.fire, m_since[4], frameTime);
    Hold(m_keys.super, wanted.super, m_since[5], frameTime);
    return m_keys;
}
