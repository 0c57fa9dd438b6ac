#pragma once
#include <cstddef>
#include <list>
#include <vector>

#include "core/PSmartPointer.h"
#include "math/PVector3.h"

class CPGameObject;
class LevelScene;
class LevelStreaming;
struct SPRayQuery;

// The level's segment tests and sphere and wedge queries (LevelQueries.cpp), and the models of
// the living enemies they see. Static objects are reached through the scene's tree; the car, the
// streaming's active and parked objects and the enemies only near the car. Parked objects count
// under the streaming's rule: those within LevelStreaming::kRange of the car.
class LevelQueries {
public:
    using ObjectList = std::list<TPtr<CPGameObject>>;
    using Objects = std::vector<TPtr<CPGameObject>>;

    // Queries over the scene and the streaming, which outlive them.
    LevelQueries(const LevelScene& scene, const LevelStreaming& streaming) : m_scene(scene), m_streaming(streaming) {}
    LevelQueries(const LevelQueries&) = delete;
    LevelQueries& operator=(const LevelQueries&) = delete;

    // A living enemy's model joins the queries, and a dead one's leaves them.
    void AddEnemy(const TPtr<CPGameObject>& object) { m_enemies.push_back(object); }
    void RemoveEnemy(const CPGameObject* object);
    const ObjectList& Enemies() const { return m_enemies; }

    // The segment test: the tree, and, when the segment passes within range of the car, the car
    // (withPlayer), the active objects and the enemies (withEnemies). The hit point is filled in.
    bool CrossRay(SPRayQuery& query, bool withPlayer, bool withEnemies) const;
    // Appends every object whose part bounds meet the sphere: the tree (without "land" objects
    // when all three skips are set), the car, the active objects near the car, the parked ones
    // within range of the car and the enemies.
    void QueryObjects(const PVector3& centre, float radius, Objects& out, bool skipPlayer, bool skipEnemies,
                      bool skipParked) const;
    // Appends the living enemies between two ground lines: a1 x + b1 y + c1 > 0 and
    // a2 x + b2 y + c2 < 0.
    void CollectObjectsInWedge(const PVector3& line1, const PVector3& line2, Objects& out) const;

private:
    // Whether the segment passes within range of the car (by x and y).
    bool IsNearPlayer(const SPRayQuery& query) const;
    // CrossRay's second step: the objects near the player.
    bool CrossNearObjects(SPRayQuery& query, bool withPlayer, bool withEnemies) const;

    const LevelScene& m_scene;
    const LevelStreaming& m_streaming;
    ObjectList m_enemies;
};
