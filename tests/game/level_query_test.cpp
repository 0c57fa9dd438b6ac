// The level's segment tests and sphere queries equal a scan of the static objects plus the car, the
// active and parked objects and the enemies under the 160-unit rules around the car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AI/AI_Entity.h"
#include "core/PMMObject.h"
#include "game/PLevel.h"
#include "game/PLevelBranch.h"
#include "level_objects.h"

namespace {

using namespace levelobjects;

// Half side, in x and in y, of the square around the car inside which the car, the active objects,
// the enemies and the parked objects take part in queries.
constexpr float kRange = 160.0f;

// A random 600 x 600 level: static boxes in the tree, a car, active, parked and enemy boxes.
struct RandomLevel {
    // The generator is drawn from in a fixed order (statics, car, active, enemy, parked), so each
    // seed always gives the same level. The tests keep drawing their queries from the same
    // generator after construction.
    explicit RandomLevel(unsigned seed) : random(seed) {
        level.Scene().SetExtent(600.0f, 600.0f);
        level.Streaming().Layout(600.0f, 600.0f);
        statics = RandomBoxes(random, 400, 300.0f);
        level.Scene().SetTree(new CPLevelBranch());
        level.Scene().Tree()->SetObjects(statics);
        level.Scene().Tree()->Build(0);
        std::uniform_real_distribution<float> place(-250.0f, 250.0f);
        car = Box("PLAYER", {place(random), place(random), 1.0f}, {1, 2, 1});
        level.Scene().SetPlayerCar(car);
        for (const TPtr<CPGameObject>& object : RandomBoxes(random, 60, 300.0f, "active")) {
            level.Streaming().AddActive(object);
        }
        for (const TPtr<CPGameObject>& object : RandomBoxes(random, 60, 300.0f, "enemy")) {
            level.AddEnemyObject(object);
        }
        for (const TPtr<CPGameObject>& object : RandomBoxes(random, 200, 300.0f, "parked")) {
            level.Streaming().Park(object);
            parked.push_back(object);
        }
    }
    ~RandomLevel() {
        level.Scene().SetTree(nullptr);
        CollectGarbage();
    }

    // Separating-axis test in the xy plane between the segment and the 320-unit square around the
    // car. It compares each axis and the segment's normal against the segment's half length h.
    // Example: origin (0,0), direction (1,0,0), distance 100 gives h = 50 and midpoint (50,0); a
    // car at (250,0) gives 200 <= 50 + 160, so it counts, while a car at (300,0) gives 250 > 210,
    // so it does not.
    bool NearCar(const SPRayQuery& q) const {
        const float h = q.distance / 2.0f;
        const PVector3 d = car->GetPosition() - (q.origin + q.direction * h);
        const PVector3& v = q.direction;
        return std::fabs(d.x) <= std::fabs(v.x) * h + kRange && std::fabs(d.y) <= std::fabs(v.y) * h + kRange &&
               std::fabs(d.x * v.y - d.y * v.x) <= (std::fabs(v.x) + std::fabs(v.y)) * kRange;
    }

    std::mt19937 random;
    CPLevel level;
    Objects statics;
    Objects parked;
    TPtr<CPGameObject> car;
};

// Copies the level's list into a vector so the scan helpers can take it.
Objects AsVector(const CPLevel::ObjectList& list) { return Objects(list.begin(), list.end()); }

void Append(Objects& to, const Objects& from) { to.insert(to.end(), from.begin(), from.end()); }

// Cells are 10 units wide, 60 per side, counted from the level's edge. For example, 300 + 250 +
// 160 = 710 gives 71, which is clamped to 59.
int32_t WindowCell(float fromEdge) { return std::clamp(static_cast<int32_t>(fromEdge * 0.1f), 0, 59); }

TEST(LevelQueryTest, SegmentTestsEqualTheScanUnderThePlayerRule) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        RandomLevel world(seed);
        for (int i = 0; i < 400; ++i) {
            for (bool enemies : {false, true}) {
                SPRayQuery byLevel = RandomSegment(world.random, 300.0f);
                SPRayQuery byScan = byLevel;
                bool hit = ScanRay(world.statics, byScan);
                // Tested on the segment as the static scan left it, possibly shortened by a static
                // hit. The statics always count; the car, the active objects and, when asked for,
                // the enemies count only under the car rule.
                if (world.NearCar(byScan)) {
                    if (world.car->RayHit(byScan)) hit = true;
                    if (ScanRay(AsVector(world.level.Streaming().Active()), byScan)) hit = true;
                    if (enemies && ScanRay(AsVector(world.level.Queries().Enemies()), byScan)) hit = true;
                }
                // The level must also end with the same distance and hit object as the scan. Its
                // hit point must be the segment's end, whether or not anything was hit.
                ASSERT_EQ(world.level.CrossRay(byLevel, enemies), hit) << seed << " " << i;
                EXPECT_EQ(byLevel.distance, byScan.distance);
                EXPECT_EQ(byLevel.hitObject, byScan.hitObject);
                const PVector3 end = byLevel.origin + byLevel.direction * byLevel.distance;
                EXPECT_EQ(byLevel.hitPoint, end);
            }
        }
    }
}

// Inclusive on both axes, so an object exactly 160 away in x or y is still in range.
bool WithinRangeOf(const PVector3& car, const TPtr<CPGameObject>& object) {
    const PVector3& at = object->GetPosition();
    return std::fabs(at.x - car.x) <= kRange && std::fabs(at.y - car.y) <= kRange;
}

TEST(LevelQueryTest, SphereQueriesEqualTheScanWithTheParkedObjectsInRange) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        RandomLevel world(seed);
        const PVector3& car = world.car->GetPosition();
        Objects windowed;
        // Built once per seed, since neither the car nor the parked objects move. It holds the
        // parked objects in the window's cells that also lie within range.
        for (int32_t column = WindowCell(300.0f + car.x - kRange); column <= WindowCell(300.0f + car.x + kRange);
             ++column) {
            for (int32_t row = WindowCell(300.0f + car.y - kRange); row <= WindowCell(300.0f + car.y + kRange); ++row) {
                for (const TPtr<CPGameObject>& object :
                     world.level.Streaming().ParkedCells()[static_cast<size_t>(column * 60 + row)]) {
                    if (WithinRangeOf(car, object)) windowed.push_back(object);
                }
            }
        }
        for (int i = 0; i < 200; ++i) {
            std::uniform_real_distribution<float> place(-300.0f, 300.0f), radius(0.0f, 40.0f);
            const PVector3 centre{place(world.random), place(world.random), 1.0f};
            const float r = radius(world.random);
            // Counts through all eight combinations of the three skip flags, 25 times each over
            // the 200 queries.
            const int flags = i % 8;
            const bool skipPlayer = flags & 1, skipEnemies = flags & 2, skipParked = flags & 4;
            Objects expected = ScanSphere(world.statics, centre, r);
            if (!skipPlayer) Append(expected, ScanSphere({world.car}, centre, r));
            // No flag skips the active objects. They count when the car lies strictly within r +
            // 160 of the centre in both x and y.
            if (std::fabs(car.x - centre.x) < r + kRange && std::fabs(car.y - centre.y) < r + kRange) {
                Append(expected, ScanSphere(AsVector(world.level.Streaming().Active()), centre, r));
            }
            if (!skipParked) Append(expected, ScanSphere(windowed, centre, r));
            if (!skipEnemies) Append(expected, ScanSphere(AsVector(world.level.Queries().Enemies()), centre, r));
            Objects found;
            world.level.QueryObjects(centre, r, found, skipPlayer, skipEnemies, skipParked);
            EXPECT_EQ(Sorted(found), Sorted(expected)) << seed << " " << i;
        }
    }
}

// The cells of the car's window reach past kPlayerRange; a parked object there stays parked (the
// streaming leaves it) and no query finds it.
TEST(LevelQueryTest, ParkedObjectsCountWithinRangeOfTheCarOnly) {
    struct Case {
        PVector3 at;
        bool found;
    };
    // The car stands at (4,4). (159,4) lies 155 away and (164,-156) lies exactly 160 on both axes,
    // so both are found. (169,4) at 165, (-1,165) at 161 and (-158,4) at 162 are not.
    const Case cases[] = {
        {{159.0f, 4.0f, 1.0f}, true},   {{164.0f, -156.0f, 1.0f}, true}, {{169.0f, 4.0f, 1.0f}, false},
        {{-1.0f, 165.0f, 1.0f}, false}, {{-158.0f, 4.0f, 1.0f}, false},
    };
    const PVector3 car{4.0f, 4.0f, 1.0f};
    CPLevel level;
    level.Scene().SetExtent(600.0f, 600.0f);
    level.Streaming().Layout(600.0f, 600.0f);
    level.Scene().SetPlayerCar(Box("PLAYER", car, {1, 2, 1}));
    for (const Case& c : cases) {
        const TPtr<CPGameObject> parked = Box("parked", c.at, {1, 1, 1});
        ASSERT_TRUE(level.Streaming().Park(parked));
        const SPCellWindow window = level.Streaming().CellWindowAround(car.x, car.y);
        const int32_t cell = level.Streaming().CellIndexAt(c.at.x, c.at.y);
        // Each case's cell must be inside the car's window, so a miss is due to the 160-unit range
        // alone and not to the window.
        ASSERT_TRUE(cell / 60 >= window.firstColumn && cell / 60 <= window.lastColumn && cell % 60 >= window.firstRow &&
                    cell % 60 <= window.lastRow)
            << "in the car's window: " << c.at.x << " " << c.at.y;
        for (const bool skipParked : {false, true}) {
            Objects found;
            // The player and the enemies are skipped, and the earlier cases' objects lie far from
            // this 2-unit sphere, so only the case's own parked object can be found.
            level.QueryObjects(c.at, 2.0f, found, true, true, skipParked);
            EXPECT_EQ(found.size(), c.found && !skipParked ? 1u : 0u) << c.at.x << " " << c.at.y << " " << skipParked;
        }
    }
    // The car and the parked objects are released from the level before the garbage is collected.
    level.Scene().SetPlayerCar(nullptr);
    level.Streaming().ClearParked();
    CollectGarbage();
}

TEST(LevelQueryTest, WithoutTreeOrCarOnlyTheEnemiesCount) {
    CPLevel level;
    const TPtr<CPGameObject> enemy = Box("enemy", {0, 0, 0}, {1, 1, 1});
    level.AddEnemyObject(enemy);
    SPRayQuery query;
    query.origin = {-5.0f, 0.0f, 0.0f};
    query.direction = {1.0f, 0.0f, 0.0f};
    query.distance = 10.0f;
    // With no car, the near-car rule cannot hold, so the enemy is not hit. The hit point stays at
    // the unshortened end: -5 + 10 = 5.
    EXPECT_FALSE(level.CrossRay(query, true)) << "enemies are tested near the car only";
    EXPECT_EQ(query.hitPoint.x, 5.0f);
    Objects found;
    // Sphere queries find enemies without any car.
    level.QueryObjects({0, 0, 0}, 2.0f, found, false, false, false);
    EXPECT_EQ(found.size(), 1u);
    level.RemoveObject(enemy.Get());
    CollectGarbage();
}

// Only a has a living entity strictly inside: b's entity is dead, c lies on the y = 0 line, and d
// has no entity.
TEST(LevelQueryTest, TheWedgeCollectsLivingEnemiesStrictlyBetweenItsLines) {
    CPLevel level;
    AI_Entity living, dead, onLine;
    dead.dead = true;
    const TPtr<CPGameObject> a = Box("a", {5, 1, 0}, {1, 1, 1});
    const TPtr<CPGameObject> b = Box("b", {5, 2, 0}, {1, 1, 1});
    const TPtr<CPGameObject> c = Box("c", {5, 0, 0}, {1, 1, 1});
    const TPtr<CPGameObject> d = Box("d", {5, 1, 0}, {1, 1, 1});
    a->SetEntity(&living);
    b->SetEntity(&dead);
    c->SetEntity(&onLine);
    for (const TPtr<CPGameObject>& object : {a, b, c, d}) level.AddEnemyObject(object);
    Objects found;
    // y > 0 and y < 3.
    level.CollectObjectsInWedge({0, 1, 0}, {0, 1, -3}, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a);
    // a, b and c point at entities local to this test, so those links are cleared before the
    // objects are removed.
    for (const TPtr<CPGameObject>& object : {a, b, c}) object->SetEntity(nullptr);
    for (const TPtr<CPGameObject>& object : {a, b, c, d}) level.RemoveObject(object.Get());
    CollectGarbage();
}

}  // namespace
