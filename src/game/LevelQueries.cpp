/*
 * Answers the level's spatial questions. CrossRay tests a segment against the scene's tree and,
 * when it passes near the car, against the car, the streamed active objects and the enemies.
 * QueryObjects gathers objects whose part bounds meet a sphere: the tree, the car, active objects
 * when the sphere lies near the car, parked ones through the streaming, and enemies.
 * CollectObjectsInWedge picks the living enemies on chosen sides of two ground lines. The scene
 * and the streaming are only referenced, and the enemy list belongs here.
 */
#include "game/LevelQueries.h"

#include <algorithm>
#include <cmath>

#include "Render/ISceneEntity.h"
#include "Render/PGameObject.h"
#include "Render/PRayQuery.h"
#include "game/LevelScene.h"
#include "game/LevelStreaming.h"
#include "game/PLevelBranch.h"

namespace {

bool Touches(const CPGameObject& object, const PVector3& centre, float radius) {
    return object.GetPartBounds().IntersectsSphere(centre, radius);
}

constexpr float kRange = LevelStreaming::kRange;

}  // namespace

void LevelQueries::RemoveEnemy(const CPGameObject* object) {
    // Removes only the first entry that points at this object.
    const auto found = std::find(m_enemies.begin(), m_enemies.end(), object);
    if (found != m_enemies.end()) m_enemies.erase(found);
}

// The separating-axis test, in the ground plane, of the segment against the square of half side
// kRange around the car. Heights play no part.
bool LevelQueries::IsNearPlayer(const SPRayQuery& query) const {
    if (!m_scene.PlayerCar()) return false;
    // The segment is origin + direction * t for t in [0, distance], so its middle lies at t =
    // distance / 2.
    const float h = query.distance * 0.5f;
    const PVector3& dir = query.direction;
    const PVector3 middle = query.origin + dir * h;
    const PVector3 d = m_scene.PlayerCar()->GetPosition() - middle;
    const float ax = std::fabs(dir.x);
    const float ay = std::fabs(dir.y);
    // The first two tests compare x and y extents: the segment's half-extent plus the square's
    // half side. The third test projects onto the segment's normal, where the segment has no
    // extent and the square reaches kRange * (|dir.x| + |dir.y|).
    return std::fabs(d.x) <= ax * h + kRange && std::fabs(d.y) <= ay * h + kRange &&
           std::fabs(d.x * dir.y - d.y * dir.x) <= (ax + ay) * kRange;
}

bool LevelQueries::CrossNearObjects(SPRayQuery& query, bool withPlayer, bool withEnemies) const {
    if (!IsNearPlayer(query)) return false;
    // The car is tested only when asked for; IsNearPlayer has already proved that the car exists.
    bool hit = withPlayer && m_scene.PlayerCar()->RayHit(query);
    // There is no break, so every active object gets its RayHit call even after a hit.
    for (const TPtr<CPGameObject>& object : m_streaming.Active()) {
        if (object->RayHit(query)) hit = true;
    }
    if (withEnemies) {
        for (const TPtr<CPGameObject>& object : m_enemies) {
            if (object->RayHit(query)) hit = true;
        }
    }
    return hit;
}

bool LevelQueries::CrossRay(SPRayQuery& query, bool withPlayer, bool withEnemies) const {
    // The tree is always tested; nearby objects are tried only when the segment passes close to
    // the car.
    bool hit = m_scene.Tree() && m_scene.Tree()->CrossRay(query);
    if (CrossNearObjects(query, withPlayer, withEnemies)) hit = true;
    // The hit point comes from query.distance as the tests above left it.
    query.hitPoint = query.origin + query.direction * query.distance;
    return hit;
}

void LevelQueries::QueryObjects(const PVector3& centre, float radius, Objects& out, bool skipPlayer, bool skipEnemies,
                                bool skipParked) const {
    if (m_scene.Tree()) {
        // The tree leaves out "land" objects only when all three skips are set.
        if (skipPlayer && skipEnemies && skipParked) {
            m_scene.Tree()->QuerySphereExceptLand(centre, radius, out);
        } else {
            m_scene.Tree()->QuerySphere(centre, radius, out);
        }
    }
    if (m_scene.PlayerCar()) {
        if (!skipPlayer && Touches(*m_scene.PlayerCar(), centre, radius)) out.push_back(m_scene.PlayerCar());
        const PVector3& car = m_scene.PlayerCar()->GetPosition();
        // A flat box test: active objects are scanned only when the sphere's centre lies within
        // radius + kRange of the car in both x and y.
        if (std::fabs(car.x - centre.x) < radius + kRange && std::fabs(car.y - centre.y) < radius + kRange) {
            for (const TPtr<CPGameObject>& object : m_streaming.Active()) {
                if (Touches(*object, centre, radius)) out.push_back(object);
            }
        }
        if (!skipParked) m_streaming.QueryParked(car, centre, radius, out);
    }
    if (!skipEnemies) {
        for (const TPtr<CPGameObject>& object : m_enemies) {
            if (Touches(*object, centre, radius)) out.push_back(object);
        }
    }
}

void LevelQueries::CollectObjectsInWedge(const PVector3& line1, const PVector3& line2, Objects& out) const {
    // Room for every enemy at once: a list its caller reuses stops growing once it has held them all.
    out.reserve(out.size() + m_enemies.size());
    for (const TPtr<CPGameObject>& object : m_enemies) {
        const ISceneEntity* entity = object->GetEntity();
        if (!entity || entity->IsDead()) continue;
        const PVector3& p = object->GetPosition();
        // Each line holds a, b and c in x, y and z. The enemy must lie on the positive side of
        // line1 and the negative side of line2.
        if (line1.x * p.x + line1.y * p.y + line1.z > 0.0f && line2.x * p.x + line2.y * p.y + line2.z < 0.0f) {
            out.push_back(object);
        }
    }
}
