#pragma once
#include <vector>

#include "core/HookSlot.h"
#include "core/PSmartPointer.h"
#include "math/PVector3.h"

class CPGameObject;
struct SPRayQuery;

// What the enemies ask of the world they move in: the player's car they hunt, the segment and
// sphere tests that show what stands around them, and the list of enemy models those tests see.
// The game layer installs it (the level does while it exists); without it an enemy has no car to
// hunt and stays in its state.
class IEnemyWorld : public THookSlot<IEnemyWorld> {
public:
    using Objects = std::vector<TPtr<CPGameObject>>;

    // The player's car, or null.
    virtual CPGameObject* GetPlayerObject() const = 0;
    // The segment test from query's origin; true with the nearest hit filled in.
    virtual bool CrossRay(SPRayQuery& query, bool withEnemies) = 0;
    // Appends every object whose part bounds meet the sphere.
    virtual void QueryObjects(const PVector3& centre, float radius, Objects& out, bool skipPlayer, bool skipEnemies,
                              bool skipParked) const = 0;
    // A living enemy's model joins the world, and a dead one's leaves it.
    virtual void AddEnemyObject(const TPtr<CPGameObject>& object) = 0;
    virtual void RemoveObject(const CPGameObject* object) = 0;
    // Whether the place lies in the frame of the shown check point (a square turned with it),
    // widened by margin; centre is then the frame's middle. Enemies keep out of it, so that none
    // stands between the car and its check point.
    virtual bool InCheckPointFrame(const PVector3& at, float margin, PVector3& centre) const = 0;

protected:
    ~IEnemyWorld() = default;
};
