/*
 * Heading helpers for scripts, on the screen plane about z. GetMoveDirection turns a screen
 * direction into an angle in [0, 2 pi]. GetRotateDirection measures the signed angle from the
 * player's facing to a wanted direction, then passes it to AvoidObstacle. AvoidObstacle casts up
 * to three probe rays from the player car, bends the turn when the middle ray hits the level, and
 * draws all three rays as debug lines when a renderer exists.
 */
#include "scriptapi/DirectionFunctions.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "Render/PGameObject.h"
#include "Render/PRayQuery.h"
#include "Render/PRender.h"
#include "game/PLevel.h"
#include "math/PMatrix.h"
#include "script/ScriptNumbers.h"

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kStraight = 0.01f;  // a smaller turn is none
constexpr float kAligned = 0.5f;
constexpr float kProbeLength = 6.0f;
constexpr float kProbeSpread = 0.2617994f;  // 15 degrees
constexpr float kBlockedTurn = 0.5235988f;  // 30 degrees
constexpr uint32_t kProbeColour = 0xFFFFFF00u;

// The angle brought into [0, 2 pi]: what is not finite gives 0, a huge angle is first reduced.
float WrapAngle(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    // Reducing first keeps the loops below to one step each. It also matters because adding 2 pi
    // to a huge float can round back to the same value and never end. For example, 100 reduces to
    // about 5.75.
    if (std::fabs(angle) > kFullTurn) angle = std::fmod(angle, kFullTurn);
    while (angle < 0.0f) angle += kFullTurn;
    while (angle > kFullTurn) angle -= kFullTurn;
    return angle;
}

PVector3 RotatedAboutZ(const PVector3& v, float angle) { return Vec3TransformNormal(v, MatrixRotationZ(angle)); }

// The screen direction of arguments index and index + 1, truncated toward zero and normalised.
PVector3 DirectionArgument(lua_State* state, int index) {
    // IntArgument truncates toward zero, so (2.7, -0.9) becomes (2, 0).
    const float dx = static_cast<float>(IntArgument(state, index));
    const float dy = static_cast<float>(IntArgument(state, index + 1));
    return Vec3Normalize({dx, dy, 0.0f});
}

float PlayerHeading() {
    const CPLevel* level = GetLevel();
    return level ? WrapAngle(level->GetPlayerHeading()) : 0.0f;
}

// Whether the probe ray from the car along the direction hits the level.
bool ProbeHits(CPLevel& level, CPGameObject& car, const PVector3& direction) {
    SPRayQuery query;
    query.skip = &car;
    query.origin = car.GetPosition();
    query.direction = direction;
    query.distance = kProbeLength;
    return level.CrossRay(query, false);
}

// The turn bent away from what blocks the way ahead of the car, if anything does.
void AvoidObstacle(CPLevel& level, CPGameObject& car, float heading, float& turn, bool& aligned) {
    // The ahead ray is (0, -1, 0) turned by turn + heading + pi/2, which aims it along the
    // proposed new heading rather than the current one.
    const PVector3 ahead = RotatedAboutZ({0.0f, -1.0f, 0.0f}, turn + heading + kPi / 2.0f);
    const PVector3 right = RotatedAboutZ(ahead, -kProbeSpread);
    const PVector3 left = RotatedAboutZ(ahead, kProbeSpread);
    if (CPRender* render = GetRender()) {
        const PVector3 from = car.GetPosition();
        for (const PVector3& ray : {ahead, right, left}) render->AddLine(kProbeColour, from, from + ray * kProbeLength);
    }
    // Only a hit straight ahead clears aligned and changes the turn; the side rays are cast only
    // in that case.
    if (!ProbeHits(level, car, ahead)) return;
    aligned = false;
    // If the ray named right is clear, the turn grows by 15 degrees. Otherwise, if the left one is
    // clear, it shrinks by 15. When both are blocked, it shrinks by 30.
    if (!ProbeHits(level, car, right)) {
        turn += kProbeSpread;
    } else if (!ProbeHits(level, car, left)) {
        turn -= kProbeSpread;
    } else {
        turn -= kBlockedTurn;
    }
}

}  // namespace

int ScriptGetPlayerDirection(lua_State* state) {
    lua_pushnumber(state, PlayerHeading());
    return 1;
}

int ScriptGetMoveDirection(lua_State* state) {
    const PVector3 v = DirectionArgument(state, 1);
    // Angles are measured from screen up, (0, -1), and a negative x mirrors them. Direction (1, 0)
    // gives pi/2, and (-1, 0) gives -pi/2, which wraps to 3 pi/2.
    float angle = std::acos(std::clamp(-v.y, -1.0f, 1.0f));
    if (v.x < 0.0f) angle = -angle;
    lua_pushnumber(state, WrapAngle(angle));
    return 1;
}

int ScriptGetRotateDirection(lua_State* state) {
    const PVector3 wanted = DirectionArgument(state, 3);
    const float heading = PlayerHeading();
    const PVector3 facing = RotatedAboutZ({0.0f, 1.0f, 0.0f}, heading);
    // The clamp keeps a dot product that rounding pushed just outside [-1, 1] from making acos
    // return NaN.
    float angle = std::acos(std::clamp(Vec3Dot(facing, wanted), -1.0f, 1.0f));
    // The z part of the cross product gives the turn its sign.
    if (facing.y * wanted.x - facing.x * wanted.y < 0.0f) angle = -angle;
    // Angles under 0.01 radians report no turn. The direction still counts as aligned up to 0.5
    // radians.
    float turn = std::fabs(angle) < kStraight ? 0.0f : angle;
    bool aligned = std::fabs(angle) < kAligned;
    CPLevel* level = GetLevel();
    // Without a level or a player car, the turn and aligned values are returned without the
    // obstacle check.
    if (level && level->Scene().PlayerCar()) AvoidObstacle(*level, *level->Scene().PlayerCar(), heading, turn, aligned);
    lua_pushnumber(state, turn);
    lua_pushboolean(state, aligned);
    return 2;
}
