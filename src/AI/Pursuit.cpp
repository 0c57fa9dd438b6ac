/*
 * Computes steering forces that chase or flee another vehicle by aiming at where that vehicle is
 * predicted to be. The prediction time is distance over speed, scaled by where the target sits
 * relative to the pursuer's heading and how their headings compare, and then capped.
 */
#include "AI/Pursuit.h"

#include <algorithm>

#include "AI/SteeringMath.h"

namespace {

// About cos 45°. A dot product above it counts as ahead or same heading, and one below its
// negative counts as behind or opposite.
constexpr float kSideCosine = 0.707f;
constexpr float kEvasionMaxTime = 1.0f;

// The prediction factor by whether the target is ahead (+1), aside (0) or behind (-1), and
// whether it heads the same way (+1), across (0) or against (-1).
float TimeFactor(int32_t ahead, int32_t parallel) {
    static constexpr float kFactors[3][3] = {
        // parallel -1, 0, +1
        {2.0f, 2.0f, 0.5f},   // behind
        {4.0f, 0.8f, 1.0f},   // aside
        {0.85f, 1.8f, 4.0f},  // ahead
    };
    // ClassifyInInterval returns only -1, 0 or +1, so each index stays within 0..2.
    return kFactors[ahead + 1][parallel + 1];
}

}  // namespace

PVector3 TowardsPoint(const SimpleVehicle& own, const PVector3& point) {
    // This is the offset to the point minus the current velocity, so speed already aimed at the
    // point lowers the force.
    return (point - own.Position()) - own.Velocity();
}

PVector3 AwayFromPoint(const SimpleVehicle& own, const PVector3& point) {
    return (own.Position() - point) - own.Velocity();
}

PVector3 PursuitForce(const SimpleVehicle& own, const SimpleVehicle& target, float maxTime) {
    const PVector3 offset = target.Position() - own.Position();
    const float distance = Vec3Length(offset);
    if (distance == 0.0f) return {0.0f, 0.0f, 0.0f};
    const PVector3 unitOffset = offset / distance;
    const float parallel = Vec3Dot(own.Forward(), target.Forward());
    const float ahead = Vec3Dot(own.Forward(), unitOffset);
    const float factor = TimeFactor(ClassifyInInterval(ahead, -kSideCosine, kSideCosine),
                                    ClassifyInInterval(parallel, -kSideCosine, kSideCosine));
    // A standing pursuer's travel time is unbounded: the cap decides.
    const float time = own.Speed() > 0.0f ? std::min(factor * distance / own.Speed(), maxTime) : maxTime;
    return TowardsPoint(own, target.PredictPosition(time));
}

PVector3 EvasionForce(const SimpleVehicle& own, const SimpleVehicle& target) {
    const float distance = Vec3Length(target.Position() - own.Position());
    if (distance == 0.0f) return {0.0f, 0.0f, 0.0f};
    // Evasion times the prediction by the target's speed, not its own, and caps it at 1 s.
    const float time = target.Speed() > 0.0f ? std::min(distance / target.Speed(), kEvasionMaxTime) : kEvasionMaxTime;
    return AwayFromPoint(own, target.PredictPosition(time));
}
