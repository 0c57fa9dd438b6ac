/*
 * Turns contacts into impulses on rigid bodies. SolveContact in impact mode applies one impulse
 * through the bodies' collision-impulse call, while resting rows go through SolveRestingRow and
 * ApplyRowImpulse. m_stackPass and m_lockB are set by IterateRows and ConstrainPass and steer
 * SolveRestingRow: pass 0 keeps restitution, pass 1 drops it and adds the depth push, and LockB
 * holds body B still.
 */
#include <cmath>

#include "physics/engine/PhysicsSimulator.h"

// The constraint solver: impact impulses at once in the contact pass, and sequential-impulse
// sweeps over the resting rows of lone bodies and stacks in the constrain phase.

namespace {

// SolveContact modes; any other value does nothing.
constexpr int32_t kImpactMode = 1;
constexpr int32_t kRestingMode = 2;
constexpr float kMaxRestingDepth = 0.05f;

// Bodies that are not rigid count as null: they add no velocity to a contact and take no impulse.
PhysicsRigidBody* RigidOrNull(PhysicsBody* body) {
    return body && body->IsRigid() ? static_cast<PhysicsRigidBody*>(body) : nullptr;
}

PhysicsVector PointVelocity(PhysicsBody* body, const PhysicsVector& arm) {
    PhysicsRigidBody* rigid = RigidOrNull(body);
    return rigid ? rigid->velocity + Cross(rigid->angularVelocity, arm) : PhysicsVector{};
}

// Relative velocity at the arms, in world axes and in contact coordinates.
void MeasureContact(PhysicsCollisionResult& row) {
    // A minus B; the solver treats a negative z (the normal component) as approach.
    row.relativeVelocity = PointVelocity(row.bodyA, row.armA) - PointVelocity(row.bodyB, row.armB);
    row.contactVelocity = {Dot(row.relativeVelocity, row.tangent1), Dot(row.relativeVelocity, row.tangent2),
                           Dot(row.relativeVelocity, row.normal), 0.0f};
    const float sq = LengthSq(row.contactVelocity);
    row.relativeSpeed = sq < kPhysicsEpsilon ? 0.0f : std::sqrt(sq);
}

// Velocity and angular momentum change of an impulse at an arm (the solver's sweeps).
void ApplyRowImpulse(PhysicsRigidBody& body, const PhysicsVector& impulse, const PhysicsVector& arm) {
    // Spin is rederived from the updated momentum, so later rows of the same sweep see it.
    body.velocity += impulse * body.inverseMass;
    body.angularMomentum += Cross(arm, impulse);
    body.angularVelocity = body.worldInverseInertia * body.angularMomentum;
}

}  // namespace

PhysicsVector PhysicsSimulator::ComputeContactImpulse(const PhysicsCollisionResult& row, int32_t noRestitution) const {
    // A row whose K could not be inverted (nothing movable) gets no impulse.
    if (!(row.K.row[2].z > 0.0f) || !IsFinite(row.inverseK.row[2])) return PhysicsVector{};
    const PhysicsVector& v = row.contactVelocity;
    // j0 alone stops the normal approach: v.z = -2 with K.z.z = 0.5 gives j0 = 4; stop zeroes all
    // three components at once.
    const float j0 = -v.z / row.K.row[2].z;
    const PhysicsVector stop = -(row.inverseK * v);
    const PhysicsMaterial& a = Material(row.materialA);
    const PhysicsMaterial& b = Material(row.materialB);
    // The smaller coefficient wins: friction 0.3 against 0.6 gives mu 0.3.
    const float mu = std::fmin(a.friction, b.friction);
    const float e = noRestitution ? 0.0f : std::fmin(a.restitution, b.restitution);
    const PhysicsVector normalAxis{0.0f, 0.0f, 1.0f, 0.0f};

    // Sticking plus a bounce of e times j0, kept when its tangential part lies within mu times its
    // normal part.
    const PhysicsVector trial = stop + normalAxis * (e * j0);
    const float coneLimit = mu * trial.z;
    if (coneLimit * coneLimit >= trial.x * trial.x + trial.y * trial.y) return trial;

    const PhysicsVector sliding = stop - normalAxis * j0;
    const float denominator = std::sqrt(sliding.x * sliding.x + sliding.y * sliding.y) - mu * sliding.z;
    if (!(std::fabs(denominator) > 1e-6f)) return PhysicsVector{};
    // Otherwise lambda scales the tangential remainder so the result sits exactly on the cone edge
    // while its normal part still carries (1 + e) times j0.
    const float lambda = mu * (1.0f + e) * j0 / denominator;
    return sliding * lambda + normalAxis * ((1.0f + e) * j0);
}

void PhysicsSimulator::SolveContact(PhysicsBody* bodyA, PhysicsBody* bodyB, PhysicsCollisionResult& row, int32_t mode,
                                    float) {
    if (mode == kRestingMode) {
        row.SolveRestingRow(*this);
        return;
    }
    if (mode != kImpactMode) return;
    PhysicsRigidBody* a = RigidOrNull(bodyA);
    PhysicsRigidBody* b = RigidOrNull(bodyB);
    if (!a && !b) return;
    row.bodyA = bodyA;
    row.bodyB = bodyB;
    MeasureContact(row);
    // Separating contacts get no impact impulse.
    if (row.contactVelocity.z >= 0.0f) return;
    const PhysicsVector impulse = ComputeContactImpulse(row, 0);
    if (!IsFinite(impulse)) return;
    const PhysicsVector world = ToWorld(PhysicsMatrix3{{row.tangent1, row.tangent2, row.normal}}, impulse);
    if (a) a->ApplyCollisionImpulse(world, row.armA);
    if (b) b->ApplyCollisionImpulse(-world, row.armB);
}

void PhysicsCollisionResult::SolveRestingRow(PhysicsSimulator& simulator) {
    PhysicsVector impulse;
    if (contactVelocity.z < 0.0f) {
        // Pass 0 keeps restitution, pass 1 drops it; z is zeroed so the push below sees no
        // approach.
        impulse = simulator.ComputeContactImpulse(*this, simulator.StackPass());
        contactVelocity.z = 0.0f;
    }
    depth = std::fmin(depth, kMaxRestingDepth);
    // Depth under 0.001 times the gravity magnitude is allowed: gravity 9.8, depth 0.03 and a 1/60
    // s step give excess 0.0202 and push 0.606.
    const float excess = depth - 0.001f * simulator.GetGravityMagnitude();
    if (depth > 0.0f && excess > 0.0f && simulator.StackPass() == 1) {
        const float push = 0.5f / simulator.GetStepLength() * excess;
        // When the contact separates slower than the push, push minus half the normal velocity is
        // added as a normal velocity change.
        if (push > contactVelocity.z) {
            const float change = push - 0.5f * contactVelocity.z;
            impulse += inverseK * PhysicsVector{0.0f, 0.0f, change, 0.0f};
        }
    }
    if (!IsFinite(impulse)) return;
    const PhysicsVector world = ToWorld(PhysicsMatrix3{{tangent1, tangent2, normal}}, impulse);
    if (PhysicsRigidBody* a = RigidOrNull(bodyA)) ApplyRowImpulse(*a, world, armA);
    if (PhysicsRigidBody* b = RigidOrNull(bodyB); b && !simulator.LockB()) ApplyRowImpulse(*b, -world, armB);
}

void PhysicsSimulator::SolveRow(PhysicsCollisionResult& row) {
    // Joint rows are never built in the game; only resting rows are solved here.
    if (row.rowType != PhysicsCollisionResult::kRestingRow) return;
    MeasureContact(row);
    row.SolveRestingRow(*this);
}

void PhysicsSimulator::IterateRows(int32_t iterations) {
    m_stackPass = 0;
    if (m_jointRows.Count() == 0 && m_contactRows.Count() == 0) return;
    // -1 picks 4 sweeps; SolveStack passes 2, so a stack gets two passes of two sweeps.
    const int32_t n = iterations == -1 ? 4 : iterations;
    m_lockB = false;
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1) m_stackPass = 1;
        for (int32_t i = 0; i < n; ++i) {
            // Only the last sweep of pass 1 holds B still; m_lockB stays set after the return.
            if (pass == 1 && i == n - 1) m_lockB = true;
            for (int32_t r = 0; r < m_jointRows.Count(); ++r) SolveRow(m_jointRows[r]);
            // Contact rows run from last to first, so rows built later are solved first.
            for (int32_t r = m_contactRows.Count() - 1; r >= 0; --r) SolveRow(m_contactRows[r]);
            // Before the final sweep the resting rows are prepared again; with a single sweep this
            // never happens.
            if (pass == 1 && i == n - 2)
                for (int32_t r = 0; r < m_contactRows.Count(); ++r)
                    if (m_contactRows[r].rowType == PhysicsCollisionResult::kRestingRow) m_contactRows[r].Prepare(0, 1);
        }
    }
    m_jointRows.Clear();
    m_contactRows.Clear();
}

void PhysicsSimulator::ConstrainPass() {
    m_contactRows.Clear();
    m_stackPass = 1;
    SolveLoneBodies();
    // Groups of at most one member become lone records before any stack is solved.
    DissolveSmallStacks();
    for (PhysicsStackingGroup* group = m_stackingGroups.head; group; group = group->next)
        if (!group->allAtRest && !group->solvedThisStep) SolveStack(*group);
    ClearBodyGroup();
    m_contactRows.Clear();
}

void PhysicsSimulator::SolveLoneBodies() {
    for (PhysicsStackingRecord* record = m_loneList.members.head; record; record = record->next) {
        PhysicsRigidBody* body = record->body;
        // A lone body gets one sweep over its own rows, which are cleared before the next body.
        if (body->IsAtRest() || !body->positionPassDone) continue;
        body->BuildRestingRows(0);
        for (int32_t r = 0; r < m_contactRows.Count(); ++r) {
            PhysicsCollisionResult& row = m_contactRows[r];
            MeasureContact(row);
            SolveContact(row.bodyA, row.bodyB, row, kRestingMode, 1.0f);
        }
        m_contactRows.Clear();
        if (body->IsIdle() && body->RestContactsInPlace() && body->TestSupport() != 0) body->PutToRest();
    }
}

void PhysicsSimulator::SolveStack(PhysicsStackingGroup& group) {
    ClearBodyGroup();
    m_contactRows.Clear();
    BuildStackRows(group);
    TimePhase(PhysicsPerfTimers::kSolver);
    IterateRows(2);
    TimePhase(PhysicsPerfTimers::kRowIterations);
    // Rest is granted only if every body of the stack is idle, and then only to those whose rest
    // contacts stay in place.
    for (PhysicsRigidBody* body : m_bodyGroup)
        if (!body->IsIdle()) return;
    for (PhysicsRigidBody* body : m_bodyGroup)
        if (body->RestContactsInPlace()) body->PutToRest();
}
