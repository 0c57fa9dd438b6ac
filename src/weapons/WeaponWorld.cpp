#include "weapons/WeaponWorld.h"

#include "Render/PGameObject.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/ViewCamera.h"
#include "weapons/WeaponMath.h"

namespace {

// The world without a game: nothing is hit or found, and there is no car.
class EmptyWeaponWorld : public IPWeaponWorld {
public:
    bool CrossRay(SPRayQuery& query, bool) override { return MissRay(query); }
    bool CrossRayNoPlayer(SPRayQuery& query) override { return MissRay(query); }
    void QueryObjects(const PVector3&, float, std::vector<TPtr<CPGameObject>>&, bool) override {}
    void CollectObjectsInWedge(const PVector3&, const PVector3&, std::vector<TPtr<CPGameObject>>&) override {}
    PVector3 GetEye() override { return GetViewCamera().GetEye(); }
    CPGameObject* GetPlayerCar() override { return nullptr; }
};

}  // namespace

IPWeaponWorld& GetWeaponWorld() {
    static EmptyWeaponWorld emptyWorld;
    if (IPWeaponWorld* world = WeaponWorldOverride::Installed()) return *world;
    if (IPWeaponWorld* world = IPWeaponWorld::Installed()) return *world;
    return emptyWorld;
}

bool MissRay(SPRayQuery& query) {
    query.hitPoint = query.origin + query.direction * query.distance;
    return false;
}

void WedgeLines(const PVector3& position, const PVector3& heading, float angle, PVector3& line1, PVector3& line2) {
    // Each line's normal is its direction turned a quarter clockwise, so the heading lies on the
    // positive side of the line turned left and on the negative side of the line turned right.
    const auto lineAlong = [&position](float turn, const PVector3& direction) {
        const PVector3 along = TurnAboutZ(direction, turn);
        return PVector3{along.y, -along.x, -(along.y * position.x - along.x * position.y)};
    };
    line1 = lineAlong(angle, heading);
    line2 = lineAlong(-angle, heading);
}

CPGameObject* Nearest(const std::vector<TPtr<CPGameObject>>& objects, const PVector3& position, float bound) {
    CPGameObject* nearest = nullptr;
    for (const TPtr<CPGameObject>& object : objects) {
        const float distanceSq = Vec3LengthSq(object->GetPosition() - position);
        if (distanceSq < bound) {
            bound = distanceSq;
            nearest = object.Get();
        }
    }
    return nearest;
}
