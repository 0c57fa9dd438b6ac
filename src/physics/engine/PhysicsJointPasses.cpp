/*
 * Three per-step joint passes walk every enabled joint of every group. Damping adds torque against
 * the bodies' relative spin, and controllers add their stored forces and torques. The solve pass
 * clears the row lists and flags each group solved. A joint needs bodyA; a second body counts only
 * when it is rigid, otherwise the joint acts on bodyA alone.
 */
#include "physics/engine/PhysicsSimulator.h"

// The joint passes of the step. Nothing in the game makes joints, so the group list is empty and
// each pass returns at once; the passes below walk whatever groups there are.

namespace {

// A null or non-rigid body yields null, so the passes treat it as absent.
PhysicsRigidBody* RigidOrNull(PhysicsBody* body) {
    return body && body->IsRigid() ? static_cast<PhysicsRigidBody*>(body) : nullptr;
}

}  // namespace

void PhysicsSimulator::ApplyJointDamping() {
    for (PhysicsJointGroup* group = m_jointGroups.head; group; group = group->next)
        for (PhysicsJoint* joint = group->joints.head; joint; joint = joint->next) {
            if (!joint->enabled || !joint->bodyA) continue;
            PhysicsRigidBody* bodyB = RigidOrNull(joint->bodyB);
            PhysicsVector w = joint->bodyA->GetAngularVelocity();
            if (bodyB) w -= bodyB->GetAngularVelocity();
            // A hinge damps only spin about its first world-frame axis, so w becomes that axis
            // times w·axis; kinds other than hinge and ball-and-socket get no damping.
            if (joint->kind == PhysicsJoint::kHinge) {
                const PhysicsVector axis = joint->worldFrameA.axes.row[0];
                w = axis * Dot(w, axis);
            } else if (joint->kind != PhysicsJoint::kBallSocket) {
                continue;
            }
            // The torques are equal and opposite, so the pair's relative spin slows with no net
            // torque added.
            const PhysicsVector torque = w * joint->damping;
            joint->bodyA->torqueAccumulator -= torque;
            if (bodyB) bodyB->torqueAccumulator += torque;
        }
}

void PhysicsSimulator::SolveJointGroups() {
    if (m_jointGroups.count == 0) return;
    // All flags are cleared before the loop, so each group is marked only when the loop reaches
    // it.
    for (PhysicsJointGroup* group = m_jointGroups.head; group; group = group->next) group->solved = 0;
    for (PhysicsJointGroup* group = m_jointGroups.head; group; group = group->next) {
        m_jointRows.Clear();
        m_contactRows.Clear();
        group->solved = 1;
    }
}

void PhysicsSimulator::RunJointControllers() {
    for (PhysicsJointGroup* group = m_jointGroups.head; group; group = group->next)
        for (PhysicsJoint* joint = group->joints.head; joint; joint = joint->next) {
            if (!joint->enabled || !joint->bodyA) continue;
            PhysicsRigidBody* bodyB = RigidOrNull(joint->bodyB);
            for (PhysicsJointController* controller = joint->controllers.head; controller;
                 controller = controller->next) {
                // From a zero countdown the callback runs, then waits period further steps, so a
                // period of 2 calls it on steps 0, 3 and 6.
                if (controller->countdown == 0) {
                    if (controller->callback) controller->callback->JointControllerStep(*controller, m_stepLength);
                    controller->countdown = controller->period;
                } else {
                    --controller->countdown;
                }
                // The stored forces are added on every step, not only on callback steps.
                joint->bodyA->forceAccumulator += controller->forceA;
                joint->bodyA->torqueAccumulator += controller->torqueA;
                if (bodyB) {
                    bodyB->forceAccumulator += controller->forceB;
                    bodyB->torqueAccumulator += controller->torqueB;
                }
            }
        }
}
