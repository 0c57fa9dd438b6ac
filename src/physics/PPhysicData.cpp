/*
 * Binds one scene object to its physics body: it copies bindings for new owners, puts the owner's
 * body into the world through CPPhysics, sets that body up and takes it out again. AddToWorld
 * creates the body through AddObject and then calls SetupBody, which writes damping, inertia, mass
 * and the owner's pose and also resets the step-start pose that SyncObjects interpolates from. The
 * destructor and DetachOwner both call ForgetBinding while the owner pointer is still set, so the
 * world stops tracking the owner and parks any body. ControllerStep is the hold callback that
 * overwrites the rigid body's momentum and velocity.
 */
#include "physics/PPhysicData.h"

#include "Render/PGameObject.h"
#include "physics/PPhysics.h"
#include "physics/PhysicsConversions.h"
#include "physics/engine/PhysicsAnimatedBody.h"
#include "physics/engine/PhysicsInertia.h"
#include "physics/engine/PhysicsRigidBody.h"

namespace {

// Used by SetupBody for both the linear and the angular damping of every rigid body.
constexpr float kDamping = 0.01f;
// The hold controller runs every second step.
constexpr int32_t kHoldPeriod = 1;

}  // namespace

CPPhysicData::~CPPhysicData() {
    // ForgetBinding drops the owner from tracking and parks any body; without a physics world
    // there is nothing to tell.
    if (CPPhysics* physics = GetPhysics()) physics->ForgetBinding(*this);
}

TPtr<IBodyBinding> CPPhysicData::CopyFor(CPGameObject* owner) const {
    TPtr<CPPhysicData> copy(new CPPhysicData(owner));
    copy->animatedCollisionClass = animatedCollisionClass;
    copy->shapes = shapes;
    // The copy shares the shape descriptions but not the geometries, which belong to this
    // binding's body. Bodies, controller, hold state and car are not copied, so the copy starts
    // without a body.
    for (CPPhysicShape& shape : copy->shapes) shape.geometry = nullptr;
    copy->mainShapeType = mainShapeType;
    copy->mainSizes = mainSizes;
    copy->mainDiameter = mainDiameter;
    copy->mass = mass;
    copy->particle = particle;
    return copy;
}

void CPPhysicData::DetachOwner() {
    if (CPPhysics* physics = GetPhysics()) physics->ForgetBinding(*this);
    // ForgetBinding reads GetOwner, so it has to run before the owner is cleared.
    m_owner = nullptr;
}

PhysicsBody* CPPhysicData::GetBody() const {
    if (animatedBody) return animatedBody;
    return rigidBody;
}

void CPPhysicData::SetBodyCollisionClass(int32_t collisionClass) {
    PhysicsBody* body = GetBody();
    if (!body) return;
    body->SetCollisionClass(collisionClass);
    body->UpdateBoundingInfo();
}

void CPPhysicData::SetupBody() {
    if (!rigidBody || !m_owner) return;
    rigidBody->SetAngularDamping(kDamping);
    rigidBody->SetLinearDamping(kDamping);
    if (mass > 0.0f) {
        if (mainShapeType == CPPhysicShape::Box) {
            // The main box's z size goes into the second slot and its y size into the third.
            // Inertia is set only for a positive mass.
            rigidBody->SetInertiaTensor(BoxInertia({mainSizes.x, mainSizes.z, mainSizes.y, 0.0f}, mass));
        } else if (mainShapeType == CPPhysicShape::Cylinder) {
            rigidBody->SetInertiaTensor(CylinderInertia(mainDiameter, mainSizes.y, mass));
        }
    }
    rigidBody->SetMass(mass);
    rigidBody->SetPos(ToPhysics(m_owner->GetPosition()));
    rigidBody->SetRotation(NormalizedToPhysics(m_owner->GetRotation()));
    // The start pose is read back from the body after SetPos, so the first SyncObjects
    // interpolation starts where the body is rather than from stale values.
    stepStartPosition = FromPhysics(rigidBody->GetTransform().position);
    stepStartRotation = FromPhysics(rigidBody->GetRotation());
    // The controller is added only once. ParkBodies clears the pointer, so a new body gets its own
    // controller.
    if (controllerRequest && !controller) controller = rigidBody->AddController(this, kHoldPeriod);
    rigidBody->UpdateBoundingInfo();
}

void CPPhysicData::AddToWorld() {
    CPPhysics* physics = GetPhysics();
    // A body that already exists, a missing world or a missing owner all leave the binding
    // unchanged.
    if (GetBody() || !physics || !m_owner) return;
    physics->AddObject(TPtr<CPGameObject>(m_owner), true);
    SetupBody();
}

void CPPhysicData::RemoveFromWorld() {
    CPPhysics* physics = GetPhysics();
    if (!GetBody() || !physics) return;
    // The body is parked at once and freed on the fifth update after this: its countdown of 4 must
    // drop below 0.
    physics->RemoveObject(TPtr<CPPhysicData>(this));
}

void CPPhysicData::SetAnimatedBodyPosition(const PVector3& position) {
    if (animatedBody) animatedBody->SetPos(ToPhysics(position));
}

void CPPhysicData::SetRotation(const PQuaternion& rotation) {
    if (animatedBody) animatedBody->SetRotation({rotation.x, rotation.y, rotation.z, rotation.w});
}

void CPPhysicData::ControllerStep(PhysicsController& /*controller*/, float /*stepLength*/) {
    // Runs on every call the controller makes; clearing hold lets the body move freely again.
    if (!hold || !rigidBody) return;
    rigidBody->SetAngularMomentum(ToPhysics(heldAngularMomentum));
    rigidBody->SetVelocity(ToPhysics(heldVelocity));
}

CPPhysicData* PhysicDataOf(const CPGameObject& object) {
    return static_cast<CPPhysicData*>(object.GetBodyBinding().Get());
}
