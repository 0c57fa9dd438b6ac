// Bodies of scene objects: creation from their physics data, tracking, parking and freeing.
#include "core/PGlobalTimer.h"
#include "Render/PGameObject.h"
#include "physics/PCar.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "physics/PhysicsConversions.h"
#include "physics/engine/PhysicsSimulator.h"

namespace {

// The collision class of every rigid body and rigid particle; FillCollisionTable sets how it meets
// classes 2, 3 and 4.
constexpr int32_t kRigidBodyClass = 1;

// The shape's placement in the body: its inverse rotation, normalised, and its position.
PhysicsTransform ShapeTransform(const CPPhysicShape& shape) {
    const PQuaternion& q = shape.rotation;
    PhysicsTransform transform;
    // Negating x, y and z gives the conjugate, which is the inverse rotation once the quaternion
    // is normalised.
    transform.axes = AxesFromQuaternion(NormalizedToPhysics({-q.x, -q.y, -q.z, q.w}));
    transform.position = ToPhysics(shape.position);
    transform.position.w = 1.0f;
    return transform;
}

// One geometry per shape, stored in the shape; a shape of an unknown type keeps the geometry's
// default box. An exhausted pool leaves the shape without a geometry.
void AddGeometries(PhysicsBody& body, CPPhysicData& data, int32_t boxMaterial) {
    for (CPPhysicShape& shape : data.shapes) {
        PhysicsGeometry* geometry = body.AddGeometry();
        shape.geometry = geometry;
        if (!geometry) continue;
        if (shape.type == CPPhysicShape::Box) {
            // The second and third sizes go in swapped, as for the main box in SetupBody.
            geometry->SetBox(shape.s0, shape.s2, shape.s1);
        } else if (shape.type == CPPhysicShape::Cylinder) {
            geometry->SetCylinder(shape.s3, shape.s1);
        } else {
            // An unknown type gets neither a local transform nor a material.
            continue;
        }
        geometry->SetLocalTransform(ShapeTransform(shape));
        geometry->SetMaterialIndex(boxMaterial);
    }
}

}  // namespace

void CPPhysics::CreateBody(TPtr<CPPhysicData> data, const PVector3& position, const PQuaternion& rotation,
                           bool active) {
    // A second call for a binding that already has a body does nothing, so a binding never gets
    // two bodies.
    if (IsGameTimerStopped() || !m_simulator || !data || data->GetBody()) return;
    if (data->mass < 0.0f) {
        PhysicsAnimatedBody* body = m_simulator->CreateAnimatedBody();
        if (!body) return;
        data->animatedBody = body;
        // Animated bodies use the terrain's material; rigid bodies use material 0.
        AddGeometries(*body, *data, kTerrainMaterial);
        body->SetCollisionClass(data->animatedCollisionClass);
        body->UpdateBoundingInfo();
        // Only an animated body is posed here; a rigid body's pose, mass and inertia come later
        // from SetupBody.
        body->SetPos(ToPhysics(position));
        body->SetRotation(NormalizedToPhysics(rotation));
    } else {
        PhysicsRigidBody* body = data->particle ? m_simulator->CreateRigidParticle() : m_simulator->CreateRigidBody();
        if (!body) return;
        data->rigidBody = body;
        AddGeometries(*body, *data, 0);
        body->SetCollisionClass(kRigidBodyClass);
        body->UpdateBoundingInfo();
        // Only the wish is recorded; the body's own activity is not changed here.
        data->active = active;
    }
    // Registered so that Clear can null this binding's pointers when the simulator is destroyed;
    // ParkBodies removes it again.
    m_boundData.insert(data.Get());
}

void CPPhysics::AddObject(TPtr<CPGameObject> object, bool active) {
    if (!object || !PhysicDataOf(*object)) return;
    CPPhysicData* data = PhysicDataOf(*object);
    if (data->GetBody()) return;
    CreateBody(data, object->GetPosition(), object->GetRotation(), active);
    // User data is set only when creation succeeded; ForgetBinding clears it before parking.
    if (PhysicsBody* body = data->GetBody()) body->SetUserData(object.Get());
}

void CPPhysics::TrackObject(TPtr<CPGameObject> object) {
    if (IsGameTimerStopped() || !object || !PhysicDataOf(*object)) return;
    m_trackedObjects.insert(object.Get());
    // No body is required here; RememberStepStart and SyncObjects skip tracked objects without a
    // rigid body.
    PhysicDataOf(*object)->active = true;
}

void CPPhysics::DeactivateObject(TPtr<CPGameObject> object) {
    if (!object || !PhysicDataOf(*object)) return;
    CPPhysicData& data = *PhysicDataOf(*object);
    m_trackedObjects.erase(object.Get());
    data.active = false;
    PhysicsBody* body = data.GetBody();
    // SetActive is called only on a body that is still active.
    if (body && body->IsActive()) body->SetActive(false, nullptr);
}

void CPPhysics::RemoveObject(TPtr<CPPhysicData> data) {
    if (data) ParkBodies(*data);
}

// A parked body is driven by nothing any more: its controllers stay with it until it is freed,
// but no longer call back into the game.
static void StopControllers(PhysicsBody& body) {
    // Clearing the callbacks keeps a freed binding or a replaced car from being called during the
    // removal countdown.
    for (PhysicsController* controller = body.controllers.head; controller; controller = controller->next) {
        controller->callback = nullptr;
    }
}

void CPPhysics::ParkBodies(CPPhysicData& data) {
    // Successive parks land 500 apart: -1000, -1500 and so on down to -100000. After that the
    // height drops to -100500, below the floor, and resets to -1000, which gives 199 distinct
    // heights.
    const PhysicsVector parked{0.0f, 0.0f, m_parkHeight, 0.0f};
    if (PhysicsBody* body = data.GetBody()) StopControllers(*body);
    if (data.rigidBody) {
        m_pendingRemovals.push_back({data.rigidBody, nullptr, kRemovalCountdown});
        data.rigidBody->SetPos(parked);
        // Only the rigid body is made inactive; an animated body is just moved.
        data.rigidBody->SetActive(false, nullptr);
        data.rigidBody = nullptr;
    } else if (data.animatedBody) {
        m_pendingRemovals.push_back({nullptr, data.animatedBody, kRemovalCountdown});
        data.animatedBody->SetPos(parked);
        data.animatedBody = nullptr;
    }
    // The controller and geometries stay with the parked body. Clearing them here lets a later
    // SetupBody add a fresh controller.
    data.controller = nullptr;
    for (CPPhysicShape& shape : data.shapes) shape.geometry = nullptr;
    m_boundData.erase(&data);
    m_parkHeight -= kParkStep;
    if (m_parkHeight < kParkFloor) m_parkHeight = kInitialParkHeight;
}

void CPPhysics::ForgetBinding(CPPhysicData& data) {
    // The owner is untracked even when the binding has no body.
    m_trackedObjects.erase(data.GetOwner());
    PhysicsBody* body = data.GetBody();
    // After Clear there is no simulator, and the binding's pointers are already null.
    if (!body || !m_simulator) return;
    body->SetUserData(nullptr);
    ParkBodies(data);
}

void CPPhysics::CreateCar(TPtr<CPGameObject> object) {
    CPPhysicData* data = object ? PhysicDataOf(*object) : nullptr;
    if (!data) return;
    // The old car is detached first, so its controller stops driving the body before the new car
    // sets up.
    if (data->car) data->car->Detach();
    data->car = TPtr<CPCar>(new CPCar(object.Get()));
    data->car->Setup();
}

void CPPhysics::SetCarControl(TPtr<CPGameObject> object, float throttle, float steeringAngle) {
    // A null object or an object without a car leaves everything unchanged.
    const TPtr<CPCar> car = object ? CarOf(*object) : nullptr;
    if (!car) return;
    car->throttle = throttle;
    car->steeringAngle = steeringAngle;
}
