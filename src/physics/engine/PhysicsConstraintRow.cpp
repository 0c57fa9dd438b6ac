/*
 * Prepares a constraint row for the solver. Prepare picks the row's movable bodies and fills in
 * the effective-mass matrix K and its inverse, inverseK. Contact rows work in a frame of two
 * tangents and the normal, and joint point rows work in world axes. Angular rows sum inverse
 * inertias, and linear motor rows keep a single scalar. CheckRestingPair decides whether a slow
 * contact joins two resting bodies.
 */
#include <cmath>
#include <initializer_list>

#include "physics/engine/PhysicsCollisionResult.h"
#include "physics/engine/PhysicsRigidBody.h"

namespace {

// A missing, ignored or non-rigid body comes back null and adds no inverse mass or inertia, so it
// acts as immovable.
const PhysicsRigidBody* MovableOrNull(const PhysicsBody* body, int32_t ignore) {
    if (!body || ignore || !body->IsRigid()) return nullptr;
    return static_cast<const PhysicsRigidBody*>(body);
}

PhysicsMatrix3 Transposed(const PhysicsMatrix3& m) {
    PhysicsMatrix3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) At(t.row[i], j) = At(m.row[j], i);
    return t;
}

PhysicsMatrix3 Multiply(const PhysicsMatrix3& a, const PhysicsMatrix3& b) {
    PhysicsMatrix3 result;
    // Rows of a are dotted with rows of b's transpose, which are the columns of b.
    const PhysicsMatrix3 bt = Transposed(b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) At(result.row[i], j) = Dot(a.row[i], bt.row[j]);
    return result;
}

PhysicsMatrix3 CrossMatrix(const PhysicsVector& r) {
    // [r]x v equals r × v.
    return {{{0.0f, -r.z, r.y, 0.0f}, {r.z, 0.0f, -r.x, 0.0f}, {-r.y, r.x, 0.0f, 0.0f}}};
}

// K -= [r]x I [r]x: the velocity change at the arm per unit impulse from the body's turning.
void SubtractAngularTerm(PhysicsMatrix3& k, const PhysicsVector& arm, const PhysicsMatrix3& inverseInertia) {
    const PhysicsMatrix3 r = CrossMatrix(arm);
    const PhysicsMatrix3 term = Multiply(Multiply(r, inverseInertia), r);
    for (int i = 0; i < 3; ++i) k.row[i] -= term.row[i];
}

}  // namespace

bool InvertMatrix(const PhysicsMatrix3& m, PhysicsMatrix3& inverse) {
    const PhysicsVector c0 = Cross(m.row[1], m.row[2]);
    const PhysicsVector c1 = Cross(m.row[2], m.row[0]);
    const PhysicsVector c2 = Cross(m.row[0], m.row[1]);
    const float determinant = Dot(m.row[2], c2);
    // A determinant with magnitude below 1e-17, or a NaN one, fails and leaves inverse untouched.
    // For diag(2,2,2) the cofactors are (4,0,0), (0,4,0) and (0,0,4), the determinant is 8, and
    // the inverse is diag(0.5,0.5,0.5).
    if (!(std::fabs(determinant) >= 1e-17f)) return false;
    const float scale = 1.0f / determinant;
    // The cofactor vectors are the columns of the inverse.
    for (int i = 0; i < 3; ++i)
        inverse.row[i] = PhysicsVector{At(c0, i) * scale, At(c1, i) * scale, At(c2, i) * scale, 0.0f};
    return true;
}

void MakeTangentBasis(PhysicsVector& tangent1, PhysicsVector& tangent2, const PhysicsVector& n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    PhysicsVector t{1.0f, 1.0f, 1.0f, 0.0f};
    // Solves for n's largest-magnitude component so that t · n = 0. For n = (0,0,1), t = (1,1,0),
    // so tangent1 = (0.707,0.707,0) and tangent2 = n × tangent1 = (-0.707,0.707,0). A non-finite
    // t, such as one from a zero n, gives a zero tangent1.
    if (ax > ay && ax > az)
        t.x = -(n.y + n.z) / n.x;
    else if (ay > az)
        t.y = -(n.z + n.x) / n.y;
    else
        t.z = -(n.x + n.y) / n.z;
    tangent1 = IsFinite(t) ? Normalized(t) : PhysicsVector{};
    tangent2 = Cross(n, tangent1);
}

void PhysicsCollisionResult::ComputePointK(const PhysicsBody* a, const PhysicsBody* b, int32_t worldFrame) {
    const auto* rigidA = MovableOrNull(a, 0);
    const auto* rigidB = MovableOrNull(b, 0);
    // K starts as the summed inverse masses times the identity, then each body's angular term is
    // subtracted.
    const float w = (rigidA ? rigidA->inverseMass : 0.0f) + (rigidB ? rigidB->inverseMass : 0.0f);
    K = Identity3();
    for (PhysicsVector& row : K.row) row *= w;
    // contactFrame has the tangents and the normal as columns: Cᵀ takes world into contact axes.
    const PhysicsMatrix3 toContact = Transposed(contactFrame);
    auto term = [&](const PhysicsRigidBody* body, const PhysicsVector& arm) {
        if (!body) return;
        // Joint rows keep world axes. Contact rows move the inverse inertia and the arm into the
        // contact frame, so K ends up in tangent, tangent, normal axes.
        if (worldFrame) {
            SubtractAngularTerm(K, arm, body->worldInverseInertia);
            return;
        }
        const PhysicsMatrix3 inertia = Multiply(Multiply(toContact, body->worldInverseInertia), contactFrame);
        SubtractAngularTerm(K, toContact * arm, inertia);
    };
    term(rigidA, armA);
    term(rigidB, armB);
    // A singular K leaves inverseK zero.
    if (!InvertMatrix(K, inverseK)) inverseK = PhysicsMatrix3{};
}

void PhysicsCollisionResult::ComputeAngularK(const PhysicsBody* a, const PhysicsBody* b) {
    K = PhysicsMatrix3{};
    for (const PhysicsRigidBody* body : {MovableOrNull(a, 0), MovableOrNull(b, 0)})
        if (body)
            for (int i = 0; i < 3; ++i) K.row[i] += body->worldInverseInertia.row[i];
    if (!InvertMatrix(K, inverseK)) inverseK = PhysicsMatrix3{};
}

void PhysicsCollisionResult::Prepare(int32_t ignoreA, int32_t ignoreB) {
    // The ignore flags make a body immovable for this row only.
    const PhysicsRigidBody* a = MovableOrNull(bodyA, ignoreA);
    const PhysicsRigidBody* b = MovableOrNull(bodyB, ignoreB);
    switch (rowType) {
        case kCollisionRow:
        case kRestingRow:
            MakeTangentBasis(tangent1, tangent2, normal);
            for (int i = 0; i < 3; ++i)
                contactFrame.row[i] = PhysicsVector{At(tangent1, i), At(tangent2, i), At(normal, i), 0.0f};
            ComputePointK(a, b, 0);
            break;
        case kJointPointRow:
        case kJointSliderPointRow:
        case kJointAxisRow: ComputePointK(a, b, 1); break;
        case kJointAngularRow:
        case kJointAngularMotorRow:
        case kJointFrameRow: ComputeAngularK(a, b); break;
        case kJointLinearMotorRow: {
            const float w = (a ? a->inverseMass : 0.0f) + (b ? b->inverseMass : 0.0f);
            // Inverse masses 0.5 and 0.5 give 1; two immovable bodies give 0.
            inverseK.row[0].x = w > 0.0f ? 1.0f / w : 0.0f;
            break;
        }
        // Other row types keep their previous K and inverseK.
        default: break;
    }
}

// Returns 1 only for a contact with relative speed at most 1 where A is rigid and at rest, and B
// is absent, non-rigid or at rest. When one rigid body rests and the other is rigid and moving,
// the resting body is cleared from the row.
int32_t PhysicsCollisionResult::CheckRestingPair() {
    if (relativeSpeed > 1.0f) return 0;
    auto* a = bodyA && bodyA->IsRigid() ? static_cast<PhysicsRigidBody*>(bodyA) : nullptr;
    auto* b = bodyB && bodyB->IsRigid() ? static_cast<PhysicsRigidBody*>(bodyB) : nullptr;
    if (a && a->IsAtRest()) {
        if (!b || b->IsAtRest()) return 1;
        bodyA = nullptr;
        return 0;
    }
    if (b && b->IsAtRest() && a) bodyB = nullptr;
    return 0;
}
