/*
 * Advances the simulation by splitting a call's time into equal substeps. Each substep runs a
 * fixed sequence: sensor reset, world boxes, broad phase, body and terrain narrow phases, delivery
 * of queued collision reports, forces, solvers, position integration and joint controllers. A
 * narrow-phase hit goes through HandleContact, which either pushes a body out or records a rest
 * contact on the upper rigid body, and it may also be queued as a report for the callback in the
 * same substep's delivery. Rigid bodies at rest that were not pushed in the previous step are left
 * out of the terrain test. They are also skipped in the body test when paired with another such
 * body or an unmoved animated one. Terrain candidates come from the per-body candidate cache or
 * from the tree's leaves, and the next body's data is requested while the current body is tested.
 */
#include <algorithm>
#include <cmath>

#include "physics/engine/PhysicsNarrowPhase.h"
#include "physics/engine/PhysicsSimulator.h"

namespace {

// Mode passed to every SolveContact call in this file.
constexpr int32_t kImpactMode = 1;

// Non-rigid bodies count as having zero velocity at any point, so they add nothing to a contact's
// relative velocity.
PhysicsVector PointVelocity(const PhysicsBody& body, const PhysicsVector& arm) {
    if (!body.IsRigid()) return PhysicsVector{};
    return static_cast<const PhysicsRigidBody&>(body).GetVelocityAtPoint(arm);
}

// Rejects normals with a NaN or infinite component and those whose components are all below
// kPhysicsEpsilon in magnitude; such contacts get no response, though the callback path does not
// check the normal.
bool IsUsableNormal(const PhysicsVector& n) {
    if (!IsFinite(n)) return false;
    return std::fabs(n.x) >= kPhysicsEpsilon || std::fabs(n.y) >= kPhysicsEpsilon || std::fabs(n.z) >= kPhysicsEpsilon;
}

bool IsRestingRigid(const PhysicsBody& body) {
    return body.IsRigid() && static_cast<const PhysicsRigidBody&>(body).IsAtRest();
}

// Reads the flag LatchPushedFlags copied from the previous step, not pushes made during the
// current one.
bool WasPushed(const PhysicsBody& body) {
    return body.IsRigid() && static_cast<const PhysicsRigidBody&>(body).pushedLastStep;
}

}  // namespace

// With count below 1 nothing runs and the counter comes back unchanged; otherwise the counter
// rises once per call, not per substep. For example, 0.1 seconds in 4 steps gives a step length of
// 0.025.
int32_t PhysicsSimulator::SimulateSteps(float seconds, int32_t count, PhysicsPerfReport* report) {
    if (count < 1) return m_stepCounter;
    m_report = report;
    m_stepLength = seconds / static_cast<float>(count);
    m_inverseStepLength = 1.0f / m_stepLength;
    if (report) {
        // Report values and phase timers are zeroed only when a report is given.
        for (float& value : report->values) value = 0.0f;
        m_timers.Reset();
    }
    for (int32_t i = 0; i < count; ++i) Step(report);
    // Changed flags are cleared only after all substeps, so every substep of this call still
    // refreshes a moved animated body's world box and treats it as moved in SkipRestingPair.
    for (PhysicsBody* body = m_activeLists[kAnimatedList].head; body; body = body->next)
        static_cast<PhysicsAnimatedBody*>(body)->changed = 0;
    if (report) {
        const float total = m_timers.Total();
        // Mode 1 reports the latest total; otherwise totals of 100 or more are left out of the
        // running mean, e.g. totals 2, 4 and 150 give a mean of 3.
        if (report->mode == 1) {
            report->values[0] = total;
        } else if (total < 100.0f) {
            report->runningSum += total;
            ++report->runningCount;
            report->values[0] = report->runningSum / static_cast<float>(report->runningCount);
        }
        // values[0] holds the total, so phase p goes to values[1 + p].
        for (int32_t phase = 0; phase < PhysicsPerfTimers::kPhaseCount; ++phase)
            report->values[1 + phase] = m_timers.accumulator[phase];
    }
    // Dropping the report stops TimePhase from measuring outside this call.
    m_report = nullptr;
    return ++m_stepCounter;
}

// Measures only while a report is attached.
void PhysicsSimulator::TimePhase(int32_t phase) {
    if (m_report) m_timers.Measure(phase);
}

// TimePhase marks the end of each timed phase, so broad-phase time also covers the sensor reset
// and box update before it, and forces time covers collision delivery. World boxes are refreshed
// before the region update and the narrow phases, which read worldMin and worldMax.
void PhysicsSimulator::Step(PhysicsPerfReport* report) {
    m_report = report;
    ResetAllSensors();
    UpdateWorldBoxes();
    m_region.Update();
    TimePhase(PhysicsPerfTimers::kBroadPhase);
    BodyNarrowPhase();
    TimePhase(PhysicsPerfTimers::kBodyNarrowPhase);
    TerrainNarrowPhase();
    TimePhase(PhysicsPerfTimers::kTerrainNarrowPhase);
    DeliverCollisions();
    IntegrateForces();
    TimePhase(PhysicsPerfTimers::kForces);
    // Stacking groups' solved flags are cleared before this step's solvers run.
    for (PhysicsStackingGroup* group = m_stackingGroups.head; group; group = group->next) group->solvedThisStep = 0;
    SolveJointGroups();
    UpdateStacks();
    ConstrainPass();
    TimePhase(PhysicsPerfTimers::kSolver);
    IntegratePositions();
    TimePhase(PhysicsPerfTimers::kPositions);
    RunJointControllers();
    TimePhase(PhysicsPerfTimers::kJointControllers);
}

// Inactive lists are included, so sleeping bodies' sensors are cleared every step too.
void PhysicsSimulator::ResetAllSensors() {
    for (int32_t kind : {kAnimatedList, kParticleList, kRigidList}) {
        for (PhysicsBody* body = m_activeLists[kind].head; body; body = body->next) body->ResetSensors();
        for (PhysicsBody* body = m_inactiveLists[kind].head; body; body = body->next) body->ResetSensors();
    }
}

// Animated bodies keep their old box unless flagged as changed.
void PhysicsSimulator::UpdateWorldBoxes() {
    for (int32_t kind : {kRigidList, kParticleList})
        for (PhysicsBody* body = m_activeLists[kind].head; body; body = body->next) body->UpdateWorldBox();
    for (PhysicsBody* body = m_activeLists[kAnimatedList].head; body; body = body->next)
        if (static_cast<PhysicsAnimatedBody*>(body)->changed) body->UpdateWorldBox();
}

bool PhysicsSimulator::SkipRestingPair(PhysicsBody* a, PhysicsBody* b) const {
    // A resting body that nothing pushed against an animated body that did not move.
    for (int side = 0; side < 2; ++side) {
        PhysicsBody* rigid = side == 0 ? a : b;
        PhysicsBody* other = side == 0 ? b : a;
        if (IsRestingRigid(*rigid) && !WasPushed(*rigid) && other->IsAnimated() &&
            !static_cast<PhysicsAnimatedBody*>(other)->changed)
            return true;
    }
    // A pair with a non-rigid member is tested unless the rule above skipped it. Bodies of one
    // joint group are skipped unless both allow collision within the group and at least one is
    // moving. Other rigid pairs are skipped only when both rest and neither was pushed last step.
    if (!a->IsRigid() || !b->IsRigid()) return false;
    if (a->jointGroup && a->jointGroup == b->jointGroup)
        return !(a->collideWithinGroup && b->collideWithinGroup && !(IsRestingRigid(*a) && IsRestingRigid(*b)));
    return IsRestingRigid(*a) && IsRestingRigid(*b) && !WasPushed(*a) && !WasPushed(*b);
}

void PhysicsSimulator::BodyNarrowPhase() {
    for (PhysicsOverlapPair* pair = m_region.FirstPair(); pair; pair = m_region.NextPair()) {
        PhysicsBody* a = pair->bodyA;
        PhysicsBody* b = pair->bodyB;
        // Two animated bodies never collide with each other.
        if (a->IsAnimated() && b->IsAnimated()) continue;
        const int32_t response = m_collisionTable.Get(a->collisionClass, b->collisionClass);
        // A zero table entry means the two classes ignore each other.
        if (response == 0 || SkipRestingPair(a, b)) continue;

        PhysicsCollisionResult contact;
        PhysicsCollideBodies(contact, *a, *b);
        contact.bodyA = a;
        contact.bodyB = b;
        // Sensor lines are tested even when the shapes do not touch.
        if (a->sensors.count > 0) TestSensorLines(*a, *b);
        if (b->sensors.count > 0) TestSensorLines(*b, *a);
        if (!contact.valid) continue;
        // Contact response and callback are chosen independently by the table bits.
        if ((response & PhysicsCollisionTable::kContactResponse) && IsUsableNormal(contact.normal))
            HandleContact(a, b, contact);
        if ((response & PhysicsCollisionTable::kCallbackResponse) && m_collisionCallback)
            QueueCollision(contact, false);
    }
}

void PhysicsSimulator::TerrainReachY(const PhysicsBody& body, float& lowY, float& highY) {
    ::TerrainReachY(body.worldMin.y, body.worldMax.y, lowY, highY);
}

// With 10 rigid and 4 animated bodies, rigid indices 0 to 9 keep their value and particle index 14
// maps to slot 10, so slots run densely over rigid bodies and particles.
int32_t PhysicsSimulator::CandidateCacheSlot(const PhysicsBody& body) const {
    // Rigid bodies come first, then the particles (whose indices follow the animated bodies').
    return body.index < m_sizeInfo.rigidBodiesCount ? body.index : body.index - m_sizeInfo.animatedBodyCount;
}

// Returns true when the cache slot will supply the candidates; otherwise leaves receives this
// body's reached leaves and false is returned. Plain walks and bodies with sensors never use the
// cache.
bool PhysicsSimulator::PrepareTerrainReach(const PhysicsBody& body, std::vector<const PhysicsTerrainNode*>& leaves) {
    // Sensor lines may reach past the body's box: they test every triangle of the leaves reached.
    const bool wholeLeaves = m_plainTerrainWalk || body.sensors.count > 0;
    if (!wholeLeaves) {
        const int32_t slot = CandidateCacheSlot(body);
        if (m_candidateCache.Prepare(slot, m_region.TerrainTree(), body.worldMin, body.worldMax)) {
            m_candidateCache.Prefetch(slot);
            return true;
        }
    }
    ReachLeaves(body, leaves);
    return false;
}

// Collects the leaves whose boxes meet the body's world box, then requests each leaf's y index
// data at the body's low y for CollectTerrainCandidates to read.
void PhysicsSimulator::ReachLeaves(const PhysicsBody& body, std::vector<const PhysicsTerrainNode*>& leaves) const {
    leaves.clear();
    m_region.TerrainTree().Query(leaves, body.worldMin, body.worldMax);
    // The leaves' indexes lie scattered in memory: ask for them now, to be read later.
    float lowY, highY;
    TerrainReachY(body, lowY, highY);
    for (const PhysicsTerrainNode* leaf : leaves) leaf->alongY.PrefetchBand(lowY);
    for (const PhysicsTerrainNode* leaf : leaves) leaf->alongY.PrefetchFirstReaching(lowY);
}

// Each body gets a fresh stamp, so a triangle shared by several leaves is taken once. On
// wrap-around to zero all stamps are cleared and counting restarts at 1, so no stale mark can
// equal the current stamp.
void PhysicsSimulator::CollectTerrainCandidates(const PhysicsBody& body, bool fromCache) {
    m_terrainCandidates.clear();
    // Without the cache and without reached leaves there is nothing to take, and the stamp is not
    // advanced.
    if (!fromCache && m_reachedLeaves.empty()) return;
    if (++m_candidateStamp == 0) {
        std::fill(m_candidateStamps.begin(), m_candidateStamps.end(), 0u);
        m_candidateStamp = 1;
    }
    float lowY, highY;
    TerrainReachY(body, lowY, highY);
    if (fromCache) {
        m_candidateCache.TakeCandidates(CandidateCacheSlot(body), body.worldMin, body.worldMax, lowY, highY,
                                        m_candidateStamps.data(), m_candidateStamp, m_terrainCandidates);
        return;
    }
    // Must match the choice in PrepareTerrainReach; leaves without a y index give all their
    // triangles.
    const bool wholeLeaves = m_plainTerrainWalk || body.sensors.count > 0;
    for (const PhysicsTerrainNode* leaf : m_reachedLeaves) {
        if (wholeLeaves || !leaf->alongY.spans)
            TakeLeafTriangles(*leaf);
        else
            TakeLeafTrianglesNearY(*leaf, lowY, highY);
    }
}

void PhysicsSimulator::TakeLeafTriangles(const PhysicsTerrainNode& leaf) {
    // Locals, so that the loop does not reload the members after every store.
    const auto stamp = m_candidateStamp;
    auto* const stamps = m_candidateStamps.data();
    const int32_t* const triangles = leaf.triangles;
    const int32_t count = leaf.triangleCount;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t triangle = triangles[i];
        if (stamps[triangle] == stamp) continue;
        stamps[triangle] = stamp;
        m_terrainCandidates.push_back(triangle);
    }
}

void PhysicsSimulator::TakeLeafTrianglesNearY(const PhysicsTerrainNode& leaf, float lowY, float highY) {
    // Only spans the leaf's y index returns for the range lowY to highY are taken.
    leaf.alongY.SpansMeeting(lowY, highY, m_leafSpans);
    const auto stamp = m_candidateStamp;
    auto* const stamps = m_candidateStamps.data();
    for (const PhysicsTerrainSpan* span : m_leafSpans) {
        const int32_t triangle = span->triangle;
        if (stamps[triangle] == stamp) continue;
        stamps[triangle] = stamp;
        m_terrainCandidates.push_back(triangle);
    }
}

// Works as a pipeline over rigid bodies, then particles: the first tested body is prepared before
// the loop, and each iteration collects the current body's candidates before preparing the next
// body into m_nextReachedLeaves.
void PhysicsSimulator::TerrainNarrowPhase() {
    const PhysicsTerrainTree& tree = m_region.TerrainTree();
    for (int32_t kind : {kRigidList, kParticleList}) {
        PhysicsBody* body = NextTerrainTested(m_activeLists[kind].head);
        bool fromCache = body && PrepareTerrainReach(*body, m_reachedLeaves);
        for (PhysicsBody* next = nullptr; body; body = next) {
            next = NextTerrainTested(body->next);
            CollectTerrainCandidates(*body, fromCache);
            // The next body's candidates come in from memory while this body's triangles are tested.
            fromCache = next && PrepareTerrainReach(*next, m_nextReachedLeaves);
            // After the swap m_reachedLeaves holds the next body's leaves; collection must come
            // before it, since it reads the current body's leaves.
            std::swap(m_reachedLeaves, m_nextReachedLeaves);
            // Time up to here counts as terrain search; the geometry tests below are charged to
            // the terrain narrow phase.
            TimePhase(PhysicsPerfTimers::kTerrainSearch);
            // No candidates means neither a terrain test nor a sensor test for this body.
            if (m_terrainCandidates.empty()) continue;

            const int32_t* candidates = m_terrainCandidates.data();
            m_terrainGeometry.SetTerrain(candidates, candidates + m_terrainCandidates.size(), tree.Triangles(),
                                         tree.Vertices(), tree.TriangleInfos());
            PhysicsCollisionResult contact;
            PhysicsCollideTerrain(contact, *body, m_terrainGeometry);
            contact.bodyA = body;
            // The report names no second body, while HandleContact receives m_terrainBody.
            contact.bodyB = nullptr;
            if (body->sensors.count > 0) TestSensorLinesOnTerrain(*body, m_terrainGeometry);
            if (!contact.valid) continue;
            // The table is read only after a valid contact, with the terrain class standing for
            // the second body.
            const int32_t response = m_collisionTable.Get(body->collisionClass, PhysicsCollisionTable::kTerrainClass);
            if ((response & PhysicsCollisionTable::kContactResponse) && IsUsableNormal(contact.normal))
                HandleContact(body, &m_terrainBody, contact);
            if ((response & PhysicsCollisionTable::kCallbackResponse) && m_collisionCallback)
                QueueCollision(contact, true);
        }
    }
    // Latched after both narrow phases, so pushes made by this step's HandleContact calls reach
    // the skip tests of the next step.
    LatchPushedFlags();
}

PhysicsBody* PhysicsSimulator::NextTerrainTested(PhysicsBody* body) {
    // A resting body that nothing pushed keeps its place on the terrain.
    while (body && IsRestingRigid(*body) && !WasPushed(*body)) body = body->next;
    return body;
}

void PhysicsSimulator::LatchPushedFlags() {
    for (int32_t kind : {kRigidList, kParticleList})
        for (PhysicsBody* body = m_activeLists[kind].head; body; body = body->next) {
            auto* rigid = static_cast<PhysicsRigidBody*>(body);
            // The this-step flag is cleared, so a push is seen by the one following step only.
            rigid->pushedLastStep = rigid->pushedThisStep ? 1 : 0;
            rigid->pushedThisStep = 0;
        }
}

// Terrain reports carry no second body.
void PhysicsSimulator::QueueCollision(const PhysicsCollisionResult& contact, bool terrain) {
    PhysicsCollisionInfo info;
    ReportCollision(info, contact);
    if (terrain) {
        info.bodyB = nullptr;
        info.kindB = PhysicsCollisionInfo::kNoBody;
    }
    m_pendingCollisions.push_back(info);
}

// Reports go out in queue order, and the queue is emptied afterwards even when no callback is set.
void PhysicsSimulator::DeliverCollisions() {
    // A callback may free bodies: later reports that name a freed body are dropped.
    for (std::size_t i = 0; i < m_pendingCollisions.size(); ++i) {
        PhysicsCollisionInfo& info = m_pendingCollisions[i];
        if (!info.bodyA->inUse || (info.bodyB && !info.bodyB->inUse) || !m_collisionCallback) continue;
        m_collisionCallback(&info);
    }
    m_pendingCollisions.clear();
}

void PhysicsSimulator::ReportCollision(PhysicsCollisionInfo& info, const PhysicsCollisionResult& contact) {
    // Particles count as rigid; only a missing body gives kNoBody.
    auto kindOf = [](const PhysicsBody* body) {
        if (!body) return int32_t{PhysicsCollisionInfo::kNoBody};
        return int32_t{body->IsRigid() ? PhysicsCollisionInfo::kRigidBody : PhysicsCollisionInfo::kAnimatedBody};
    };
    info.bodyA = contact.bodyA;
    info.bodyB = contact.bodyB;
    info.kindA = kindOf(contact.bodyA);
    info.kindB = kindOf(contact.bodyB);
    info.geometryA = contact.geometryA;
    info.geometryB = contact.geometryB;
    info.materialA = contact.materialA;
    info.materialB = contact.materialB;
    info.localPointA = contact.localPointA;
    info.localPointB = contact.localPointB;
    info.worldPointA = contact.worldPointA;
    info.worldPointB = contact.worldPointB;
    info.relativeVelocity = contact.relativeVelocity;
    info.normal = contact.normal;
}

// Moving a along the normal, or b against it, separates the pair. Pairs in the same joint group
// with at least one rigid body are ignored unless both allow collisions with jointed bodies.
void PhysicsSimulator::HandleContact(PhysicsBody* a, PhysicsBody* b, PhysicsCollisionResult& contact) {
    const bool rigidA = a->IsRigid();
    const bool rigidB = b->IsRigid();
    if ((rigidA || rigidB) && a->jointGroup && a->jointGroup == b->jointGroup &&
        !(a->collideWithJointed && b->collideWithJointed))
        return;

    // A rigid body meeting a particle gets an impact solve, and the particle is then moved out
    // against the normal by the full depth.
    if (rigidA && rigidB && static_cast<PhysicsRigidBody*>(b)->IsParticle()) {
        contact.Prepare(0, 0);
        SolveContact(a, b, contact, kImpactMode, 1.0f);
        b->transform.position -= contact.normal * contact.depth;
        return;
    }

    contact.relativeVelocity = PointVelocity(*a, contact.armA) - PointVelocity(*b, contact.armB);
    // s < 0 means the normal points against gravity, so a lies above b: gravity (0,-1,0) and
    // normal (0,1,0) give s = -1, and a is the upper body if rigid. For s >= 0, b is taken as
    // upper. If the upper body is not rigid but the lower one is, upper stays null, and two
    // non-rigid bodies get no response.
    const float s = Dot(contact.normal, m_gravityDirection);
    PhysicsRigidBody* upper = nullptr;
    if (s < 0.0f) {
        if (rigidA)
            upper = static_cast<PhysicsRigidBody*>(a);
        else if (!rigidB)
            return;
    } else {
        if (rigidB)
            upper = static_cast<PhysicsRigidBody*>(b);
        else if (!rigidA)
            return;
    }

    if (upper) {
        // The upper body remembers where it lies; the resting rows hold it up.
        contact.Prepare(0, 0);
        SolveContact(a, b, contact, kImpactMode, 1.0f);
        const bool upperIsA = upper == a;
        PhysicsBody* other = upperIsA ? b : a;
        // Flipped when the upper body is b, so the stored normal points from the other body into
        // the upper one.
        const PhysicsVector normal = upperIsA ? contact.normal : -contact.normal;
        PhysicsRestContactDescription description;
        description.otherBody = other;
        description.localPoint = upperIsA ? contact.localPointA : contact.localPointB;
        description.otherLocalPoint = upperIsA ? contact.localPointB : contact.localPointA;
        // The terrain's normal stays in world space; another body's is stored in its local axes.
        description.otherLocalNormal = other == &m_terrainBody ? normal : ToLocal(other->transform.axes, normal);
        description.material = upperIsA ? contact.materialA : contact.materialB;
        description.otherMaterial = upperIsA ? contact.materialB : contact.materialA;
        description.depth = contact.depth;
        upper->AddRestContact(description);
        return;
    }

    // A rigid body pressed from above by something that is not rigid is moved out at once.
    if (rigidA) {
        // Only the rigid body moves, a along the normal or b against it, by the full depth, and it
        // is marked pushed so the next step does not skip it as resting.
        a->transform.position += contact.normal * contact.depth;
        static_cast<PhysicsRigidBody*>(a)->pushedThisStep = 1;
    } else {
        b->transform.position -= contact.normal * contact.depth;
        static_cast<PhysicsRigidBody*>(b)->pushedThisStep = 1;
    }
    contact.Prepare(0, 0);
    SolveContact(a, b, contact, kImpactMode, 1.0f);
}

void PhysicsSimulator::IntegrateForces() {
    for (int32_t kind : {kRigidList, kParticleList})
        for (PhysicsBody* body = m_activeLists[kind].head; body; body = body->next) {
            auto* rigid = static_cast<PhysicsRigidBody*>(body);
            // Both accumulators start each step at zero, before ApplyJointDamping runs, so nothing
            // from the previous step is integrated again.
            rigid->forceAccumulator = rigid->torqueAccumulator = PhysicsVector{};
        }
    ApplyJointDamping();
    for (int32_t kind : {kRigidList, kParticleList})
        for (PhysicsBody* body = m_activeLists[kind].head; body; body = body->next)
            static_cast<PhysicsRigidBody*>(body)->IntegrateForces(m_stepLength);
}

void PhysicsSimulator::IntegratePositions() {
    // All substeps of one SimulateSteps call share this slot, since the counter rises once per
    // call; with a history length of 4, counter 10 gives slot 2.
    const auto historySlot =
        static_cast<int32_t>(static_cast<uint32_t>(m_stepCounter) % PhysicsRigidBody::kHistoryLength);
    for (int32_t kind : {kRigidList, kParticleList})
        for (PhysicsBody* body = m_activeLists[kind].head; body; body = body->next) {
            auto* rigid = static_cast<PhysicsRigidBody*>(body);
            // Marked done for every active body, including those at rest.
            rigid->positionPassDone = 1;
            // The rest counter advances only for moving bodies outside joint groups; a body it
            // puts to rest is not integrated this step, since the next line checks again.
            if (!rigid->IsAtRest() && !rigid->jointGroup) rigid->UpdateRestCounter();
            if (!rigid->IsAtRest()) rigid->IntegratePosition(m_stepLength, historySlot);
        }
}
