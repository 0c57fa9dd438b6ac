/*
 * Holds the state of one rigid body or particle and moves it forward in time: mass, inertia, pose,
 * momentum, damping, gravity, controllers and an idle reference. Each step runs IntegrateForces
 * and then IntegratePosition. IntegrateForces updates velocity and angular momentum and sets the
 * acceleration, angularVelocity and rotationRate that IntegratePosition then uses.
 * IntegratePosition moves the pose, renormalises it through UpdatePose, and recomputes gravity and
 * the controller totals that the next IntegrateForces adds in. Any setter that changes the pose,
 * momentum or inertia refreshes the world inverse inertia and the angular velocity, so those
 * derived values always match the stored pose.
 */
#include "physics/engine/PhysicsRigidBody.h"

#include <cmath>

#include "physics/engine/PhysicsSimulator.h"

// Starts the body with unit mass and identity inertia, and takes its gravity force from the
// simulator's gravity times that mass.
void PhysicsRigidBody::Init(PhysicsSimulator* simulator, int32_t bodyIndex, bool isParticle) {
    InitCommon(simulator, kRigid, bodyIndex);
    mass = inverseMass = 1.0f;
    bodyInertia = inverseBodyInertia = worldInverseInertia = Identity3();
    linearDamping = angularDamping = 0.0f;
    rotation = PhysicsQuaternion{};
    angularMomentum = velocity = angularVelocity = PhysicsVector{};
    // The rotation rate is the all-zero quaternion, not the identity, so a body that has not yet
    // been stepped does not turn.
    rotationRate = PhysicsQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
    speed = 0.0f;
    forceAccumulator = torqueAccumulator = controllerForce = controllerTorque = acceleration = PhysicsVector{};
    gravityEnabled = 1;
    gravityForce = simulator->GetGravity() * mass;
    restState = restCounter = 0;
    idleSpeedLimit = 0.2f;
    for (int i = 0; i < kHistoryLength; ++i) velocityHistory[i] = angularVelocityHistory[i] = PhysicsVector{};
    pushedThisStep = pushedLastStep = positionPassDone = 0;
    stackingRecord = nullptr;
    for (PhysicsRestContact& contact : restContacts) contact = PhysicsRestContact{};
    supportCount = 0;
    particle = isParticle ? 1 : 0;
    // Must run last: the idle reference it records is the pose and velocities that were just set.
    ResetIdle();
}

void PhysicsRigidBody::SetMass(float value) {
    mass = value;
    const float inverse = 1.0f / value;
    // A zero, negative, NaN or infinite mass, or one so small that its inverse overflows, gives
    // inverseMass 0, which the integrator treats as an immovable body. For example, value 0 gives
    // inverse +inf, which is replaced by 0.
    inverseMass = (value > 0.0f && std::isfinite(value) && std::isfinite(inverse)) ? inverse : 0.0f;
    if (inverseMass == 0.0f) inverseBodyInertia = worldInverseInertia = PhysicsMatrix3{};
    // Gravity is refreshed only for a body that is awake and has gravity enabled. An immovable
    // body gets no gravity force.
    if (gravityEnabled && !IsAtRest())
        gravityForce = inverseMass == 0.0f ? PhysicsVector{} : owner->GetGravity() * mass;
}

void PhysicsRigidBody::SetInertiaTensor(const PhysicsVector& diagonal) {
    bodyInertia = Identity3();
    bodyInertia.row[0].x = diagonal.x;
    bodyInertia.row[1].y = diagonal.y;
    bodyInertia.row[2].z = diagonal.z;
    // The inverse is built only for a movable body whose diagonal product is at least 1e-17. For
    // example, (1e-6, 1e-6, 1e-6) has product 1e-18, so the inverse tensor is left as it was.
    if (inverseMass != 0.0f && std::fabs(diagonal.x * diagonal.y * diagonal.z) >= 1e-17f) {
        inverseBodyInertia = Identity3();
        inverseBodyInertia.row[0].x = 1.0f / diagonal.x;
        inverseBodyInertia.row[1].y = 1.0f / diagonal.y;
        inverseBodyInertia.row[2].z = 1.0f / diagonal.z;
    }
    // The body-space inverse is rotated into world space by the current axes, and angular velocity
    // is re-derived from the unchanged momentum.
    worldInverseInertia = TensorToWorld(transform.axes, inverseBodyInertia);
    UpdateAngularVelocity();
}

void PhysicsRigidBody::SetLinearDamping(float factor) { linearDamping = std::fabs(factor); }
void PhysicsRigidBody::SetAngularDamping(float factor) { angularDamping = std::fabs(factor); }

void PhysicsRigidBody::SetPos(const PhysicsVector& value) {
    transform.position = {value.x, value.y, value.z, 1.0f};
    Wake();
}

void PhysicsRigidBody::SetRotation(const PhysicsQuaternion& value) {
    rotation = value;
    transform.axes = AxesFromQuaternion(rotation);
    worldInverseInertia = TensorToWorld(transform.axes, inverseBodyInertia);
    Wake();
}

PhysicsTransform PhysicsRigidBody::GetTransform() const {
    PhysicsTransform result = transform;
    // Axis rows become directions (w = 0) and the position becomes a point (w = 1), whatever w
    // values are stored.
    for (PhysicsVector& axis : result.axes.row) axis.w = 0.0f;
    result.position.w = 1.0f;
    return result;
}

void PhysicsRigidBody::SetVelocity(const PhysicsVector& value) {
    velocity = value;
    WakeGroup();
}

void PhysicsRigidBody::SetAngularMomentum(const PhysicsVector& value) {
    angularMomentum = value;
    UpdateAngularVelocity();
    WakeGroup();
}

PhysicsVector PhysicsRigidBody::GetVelocityAtPoint(const PhysicsVector& offset) const {
    // Kinds other than rigid report zero velocity. Otherwise the result is v + ω × r, with r
    // measured from the body's position.
    if (!IsRigid()) return PhysicsVector{};
    return velocity + Cross(angularVelocity, offset);
}

void PhysicsRigidBody::ApplyImpulse(const PhysicsVector& impulse, const PhysicsVector& point) {
    velocity += impulse * inverseMass;
    // The point is in world space, so the lever arm is taken relative to the body's position.
    // ApplyCollisionImpulse takes an arm that has already been computed.
    angularMomentum += Cross(point - transform.position, impulse);
    UpdateAngularVelocity();
    Wake();
}

// Unlike ApplyImpulse, this does not wake the body, and it always returns 1.
int32_t PhysicsRigidBody::ApplyCollisionImpulse(const PhysicsVector& impulse, const PhysicsVector& arm) {
    velocity += impulse * inverseMass;
    angularMomentum += Cross(arm, impulse);
    UpdateAngularVelocity();
    return 1;
}

PhysicsController* PhysicsRigidBody::AddController(PhysicsControllerCallback* callback, int32_t controllerPeriod) {
    // Takes a record from the simulator's controller pool, which is sized by constraintSetsCount.
    // A null return means the pool is empty, and an error is logged.
    PhysicsController* controller = owner->ControllerPool().Take();
    if (!controller) {
        owner->Message("Run out of Controllers. Increase 'constraintSetsCount'.\n");
        owner->LogOutput(1);
        return nullptr;
    }
    controller->callback = callback;
    // The countdown starts at the period, so with period 2 the callback first runs on the third
    // ApplyControllers call and then on every third call. With period 0 it runs on every call.
    controller->period = controller->countdown = controllerPeriod;
    controller->force = controller->torque = PhysicsVector{};
    controller->body = this;
    controllers.Append(controller);
    return controller;
}

void PhysicsRigidBody::UpdateAngularVelocity() {
    // ω = I⁻¹_world · L; rotationRate is the quaternion derivative that this ω produces at the
    // current rotation.
    angularVelocity = worldInverseInertia * angularMomentum;
    rotationRate = QuaternionRate(angularVelocity, rotation);
}

void PhysicsRigidBody::UpdatePose() {
    // Renormalising after the additive quaternion step keeps the axes a pure rotation.
    rotation = Normalized(rotation);
    transform.axes = AxesFromQuaternion(rotation);
    worldInverseInertia = TensorToWorld(transform.axes, inverseBodyInertia);
    UpdateAngularVelocity();
    speed = Length(velocity);
}

void PhysicsRigidBody::IntegrateForces(float h) {
    // Counts steps since the last ResetIdle, including the steps in which the body stays at rest.
    ++idleCounter;
    if (IsAtRest()) {
        // Any controller force or torque component of 1e-6 or more wakes a resting body.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(At(controllerForce, i)) >= 1e-6f || std::fabs(At(controllerTorque, i)) >= 1e-6f) {
                Wake();
                break;
            }
        // Integration is skipped only while the body is still at rest and HoldAtRest returns 1.
        if (IsAtRest() && HoldAtRest() == 1) return;
    }

    const PhysicsVector force = gravityForce + controllerForce + forceAccumulator;
    // The acceleration is kept in a member because IntegratePosition uses it for the position
    // step.
    acceleration = inverseMass == 0.0f ? PhysicsVector{} : force * inverseMass;
    velocity += acceleration * h;
    // Damping is applied once per call, independent of h. With a factor of 0.01, 1% of the
    // velocity is lost each step.
    velocity *= 1.0f - linearDamping;

    const PhysicsVector torque = torqueAccumulator + controllerTorque;
    // Midpoint step of the rotation: the angular velocity of the half step turns the body.
    angularMomentum *= 1.0f - angularDamping;
    const PhysicsVector halfMomentum = angularMomentum + torque * (0.5f * h);
    const PhysicsQuaternion halfRotation = Normalized(rotation + rotationRate * (0.5f * h));
    const PhysicsMatrix3 halfAxes = AxesFromQuaternion(halfRotation);
    const PhysicsVector halfOmega = TensorToWorld(halfAxes, inverseBodyInertia) * halfMomentum;
    rotationRate = QuaternionRate(halfOmega, halfRotation);
    // The full-step torque is added only after the half-step momentum has been formed. The angular
    // velocity kept for this step is the half-step one.
    angularMomentum += torque * h;
    angularVelocity = halfOmega;
}

void PhysicsRigidBody::IntegratePosition(float h, int32_t historySlot) {
    // The position uses the velocity and acceleration left by IntegrateForces. For example, with h
    // = 0.1 and a = (0, -10, 0), the acceleration term moves the body by -0.05 in y.
    transform.position += velocity * h + acceleration * (0.5f * h * h);

    // This recomputes rotationRate from the current momentum and replaces the half-step rate. The
    // rotation then takes an explicit step that UpdatePose renormalises.
    UpdateAngularVelocity();
    rotation = rotation + rotationRate * h;
    UpdatePose();

    // Gravity for the next step is zero for a body that is disabled, resting or immovable.
    gravityForce =
        (gravityEnabled && !IsAtRest() && inverseMass != 0.0f) ? owner->GetGravity() * mass : PhysicsVector{};
    // Controller totals gathered here are used by the next IntegrateForces.
    ApplyControllers(h);
    ResetSensors();
    // historySlot is chosen by the caller and indexes arrays of kHistoryLength entries.
    velocityHistory[historySlot] = velocity;
    angularVelocityHistory[historySlot] = angularVelocity;
}

void PhysicsRigidBody::ApplyControllers(float h) {
    // The totals are rebuilt on every call. A controller whose callback did not run this step
    // still adds its last force and torque.
    controllerForce = controllerTorque = PhysicsVector{};
    for (PhysicsController* controller = controllers.head; controller; controller = controller->next) {
        if (controller->countdown != 0) {
            --controller->countdown;
        } else {
            // A controller with no callback still adds whatever force and torque its record holds.
            if (controller->callback) controller->callback->ControllerStep(*controller, h);
            controller->countdown = controller->period;
        }
        controllerForce += controller->force;
        controllerTorque += controller->torque;
    }
}

void PhysicsRigidBody::Wake() {
    // Clears the rest state and re-bases the idle reference on the current motion.
    restState = 0;
    restCounter = 0;
    ResetIdle();
}

void PhysicsRigidBody::WakeGroup() {
    // Joint groups are never formed in the game: every body wakes alone.
    Wake();
}

void PhysicsRigidBody::ResetIdle() {
    // Records the current pose and velocities as the idle reference and restarts the step count
    // that IntegrateForces advances.
    idlePosition = transform.position;
    idleRotation = rotation;
    idleVelocity = velocity;
    idleAngularVelocity = angularVelocity;
    idleCounter = 0;
}

void PhysicsRigidBody::PutToRest() {
    // Marks the body as resting and zeroes every motion value. IntegratePosition then gives it no
    // gravity force while IsAtRest holds.
    restState = 1;
    ClearMotion();
}

void PhysicsRigidBody::ClearMotion() {
    velocity = angularVelocity = angularMomentum = PhysicsVector{};
    rotationRate = PhysicsQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
    speed = 0.0f;
    // The velocity histories are cleared too, so no earlier motion is left in them.
    for (int i = 0; i < kHistoryLength; ++i) velocityHistory[i] = angularVelocityHistory[i] = PhysicsVector{};
}
