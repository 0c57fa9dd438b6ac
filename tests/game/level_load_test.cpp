// Loading a level: the sample level's objects land in their lists, names choose the lists, a
// damaged file is refused as a whole, bad lights fall back to the default, and missing models
// leave out only what they would have made.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Render/PGameObject.h"
#include "Render/ShadowProjection.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRenderObject.h"
#include "game/PLevelBranch.h"
#include "game/PPlayerCar.h"
#include "level_fixture.h"
#include "physics/PCar.h"
#include "physics/PPhysicData.h"
#include "support/LogCapture.h"
#include "support/WorkingFolder.h"

namespace {

using testsupport::LogOf;

// Sums the sizes of all the streaming parking cells, which gives how many objects the load set
// aside for streaming to bring into the world later.
size_t ParkedCount(const CPLevel& level) {
    size_t count = 0;
    for (const CPLevel::ObjectList& cell : level.Streaming().ParkedCells()) count += cell.size();
    return count;
}

// Counts only what the leaves hold, recursing into both children of every inner node, so each
// non-leaf node must have both children set.
size_t TreeObjectCount(const CPLevelBranch& node) {
    if (node.IsLeaf()) return node.GetObjects().size();
    return TreeObjectCount(*node.GetFirst()) + TreeObjectCount(*node.GetSecond());
}

// The objects of the tree's leaves.
std::vector<TPtr<CPGameObject>> TreeObjects(const CPLevelBranch& node) {
    // Gathers the leaves depth first, the first child's objects ahead of the second's, so the
    // result holds the same objects that TreeObjectCount counts.
    if (node.IsLeaf()) return node.GetObjects();
    std::vector<TPtr<CPGameObject>> objects = TreeObjects(*node.GetFirst());
    const std::vector<TPtr<CPGameObject>> second = TreeObjects(*node.GetSecond());
    objects.insert(objects.end(), second.begin(), second.end());
    return objects;
}

// A level with nothing of a file in it, as after a failed load.
void ExpectNothingBuilt(const CPLevel& level, const CPPhysics& physics) {
    // A width of 10 and a 5 x 5 navigation grid are what a level shows when no file has been built
    // into it; anything a refused load left behind would change one of these checks.
    EXPECT_FALSE(level.Scene().PlayerCar());
    EXPECT_FALSE(level.Scene().Tree());
    EXPECT_FALSE(level.Scene().Camera());
    EXPECT_TRUE(level.Stages().GetCheckPoints().empty());
    EXPECT_TRUE(level.Streaming().ParkedCells().empty());
    EXPECT_EQ(level.Scene().Width(), 10.0f);
    EXPECT_EQ(physics.GetSimulator(), nullptr);
    ASSERT_TRUE(GetAITask());
    EXPECT_EQ(GetAITask()->GetGridRows(), 5);
    EXPECT_EQ(GetAITask()->GetGridColumns(), 5);
}

TEST_F(LevelTest, TheSampleLevelLoadsItsObjectsIntoTheirPlaces) {
    ASSERT_TRUE(m_level->Load("level1"));
    const CPLevel& level = *m_level;
    // A width of 120 split into 12 streaming cells a side, matching the 12 x 12 tiles counted
    // below.
    EXPECT_EQ(level.Scene().Width(), 120.0f);
    EXPECT_EQ(level.Streaming().CellsX(), 12);
    EXPECT_EQ(level.Streaming().CellsY(), 12);
    EXPECT_EQ(level.Stages().Lists(LevelList::StageGate)[0].size(), 2u) << "the finish pen's gate of two panes";
    EXPECT_EQ(level.Stages().Lists(LevelList::StageTarget)[0].size(), 1u);
    ASSERT_EQ(level.Stages().GetCheckPoints().size(), 11u);
    EXPECT_EQ(level.Stages().GetCheckPoints().front().numberText, "1");
    EXPECT_EQ(level.Stages().GetCheckPoints().back().number, 11);
    EXPECT_FALSE(level.Stages().GetCheckPoints().front().object->IsVisible());
    // At load the next check point to reach is the first one, and, as the line above checks, it
    // starts hidden.
    EXPECT_EQ(level.Stages().NextCheckPoint(), &level.Stages().GetCheckPoints().front());
    ASSERT_EQ(level.Scene().GetSpawnSources().count("walker"), 1u);
    EXPECT_EQ(level.Scene().GetSpawnSources().at("walker").y, 55.0f);
    EXPECT_EQ(ParkedCount(level), 2u) << "the two crates";
    ASSERT_TRUE(level.Scene().Tree());
    // Twenty static objects (three boxes, two towers, the gate's two panes, the glass wall and two
    // pens' eight walls, and the four panes of check point 2's barriers), four fog corners, 8 edge
    // pieces on each of the four sides, 12 x 12 tiles.
    EXPECT_EQ(TreeObjectCount(*level.Scene().Tree()), 20u + 4u + 4u * 8u + 144u);
    ASSERT_TRUE(level.Scene().LevelObject());
    ASSERT_TRUE(level.GetPlayerCar());
    const PVector3& car = level.Scene().PlayerCar()->GetPosition();
    EXPECT_EQ(car.x, 0.0f);
    EXPECT_EQ(car.y, -30.0f);
    EXPECT_EQ(car.z, 2.5f);
    EXPECT_NE(m_physics->GetSimulator(), nullptr);
    EXPECT_TRUE(m_physics->IsTracked(level.Scene().PlayerCar().Get()));
    EXPECT_TRUE(CarOf(*level.Scene().PlayerCar()));
    // This fixture never loads the game data, so the car gets no weapon; the firing test loads it
    // and arms the car.
    EXPECT_EQ(level.GetPlayerCar()->currentWeapon, -1) << "no game data: no weapon";
    EXPECT_EQ(CameraZoom, -3.0f);
    EXPECT_FLOAT_EQ(level.Scene().Light().direction.x, 0.3f);
    EXPECT_FLOAT_EQ(level.Scene().Light().direction.z, -1.0f);
}

// player2 still becomes the player car, as the x of -20 checked at the end shows. Of the nine
// prefixed records only six land in lists: a number of 0, a number out of range, or a non-number
// leaves a record unlisted.
TEST_F(LevelTest, RecordNamesChooseTheirListsAndBadPrefixesNone) {
    WriteLevel("names", Level(50.0f, 50.0f,
                              {Record("fw_3_box", 0, 0), Record("csfw_0_box", 5, 0), Record("csfw_2_box", 10, 0),
                               Record("sfw2_4_box", 15, 0), Record("cfw_1_box", 20, 0), Record("fw2_20_crate", 25, 0),
                               Record("fw_0_box", 30, 0), Record("csfw_20_box", 35, 0), Record("sfw_x_box", 40, 0),
                               Record("player2", -20, 10), Record("tree01", 0, 20)}));
    ASSERT_TRUE(m_level->Load("names"));
    const CPLevel& level = *m_level;
    ASSERT_EQ(level.Stages().Lists(LevelList::StageGate)[2].size(), 1u);
    ASSERT_EQ(level.Stages().Lists(LevelList::CheckPointBarrier)[0].size(), 1u);
    // Barrier 0 is shown and solid from the start, while barrier 2, checked next, starts hidden
    // and without collision.
    EXPECT_TRUE(level.Stages().Lists(LevelList::CheckPointBarrier)[0].front()->IsVisible())
        << "csfw_0 is shown at load";
    EXPECT_TRUE(level.Stages().Lists(LevelList::CheckPointBarrier)[0].front()->HasCollision());
    ASSERT_EQ(level.Stages().Lists(LevelList::CheckPointBarrier)[2].size(), 1u);
    EXPECT_FALSE(level.Stages().Lists(LevelList::CheckPointBarrier)[2].front()->IsVisible());
    EXPECT_FALSE(level.Stages().Lists(LevelList::CheckPointBarrier)[2].front()->HasCollision());
    ASSERT_EQ(level.Stages().Lists(LevelList::CheckPointTarget)[4].size(), 1u);
    EXPECT_EQ(level.Stages().Lists(LevelList::CheckPointTarget)[4].front()->GetCheckPoint(), 4);
    ASSERT_EQ(level.Stages().Lists(LevelList::CheckPointGlass)[0].size(), 1u);
    EXPECT_FALSE(level.Stages().Lists(LevelList::CheckPointGlass)[0].front()->HasCollision());
    ASSERT_EQ(level.Stages().Lists(LevelList::CheckPointGate)[19].size(), 1u);
    const CPGameObject& gate = *level.Stages().Lists(LevelList::CheckPointGate)[19].front();
    ASSERT_TRUE(PhysicDataOf(gate));
    EXPECT_EQ(PhysicDataOf(gate)->animatedCollisionClass, 3);
    // Adds up every entry of all six list families, so a record filed twice or filed where it
    // shouldn't be changes the total.
    size_t listed = 0;
    for (const auto* lists :
         {&level.Stages().Lists(LevelList::StageGate), &level.Stages().Lists(LevelList::StageTarget),
          &level.Stages().Lists(LevelList::CheckPointGlass), &level.Stages().Lists(LevelList::CheckPointBarrier),
          &level.Stages().Lists(LevelList::CheckPointTarget), &level.Stages().Lists(LevelList::CheckPointGate)}) {
        for (const CPLevel::ObjectList& list : *lists) listed += list.size();
    }
    EXPECT_EQ(listed, 6u) << "fw_0, csfw_20 and sfw_x are in no list";
    ASSERT_TRUE(level.Scene().PlayerCar());
    EXPECT_EQ(level.Scene().PlayerCar()->GetPosition().x, -20.0f);
}

// Each prefix of the sample file, from 0 bytes up to one byte short of the whole, is written and
// loaded into a fresh level. Every one must fail and leave nothing built. The loop stops at the
// first failure so that a broken reader reports once, not thousands of times.
TEST_F(LevelTest, EveryTruncatedSampleFileIsRefusedLeavingNothing) {
    const std::string bytes = testsupport::ReadBytes(m_folder.Path() / "data" / "levels" / "level1.lvl");
    ASSERT_GT(bytes.size(), 100u);
    for (size_t size = 0; size < bytes.size(); ++size) {
        WriteBytes("cut", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        // A new level object each time, so nothing from the last attempt can make this one look
        // built.
        CPLevel& level = NewLevel();
        EXPECT_FALSE(level.Load("cut")) << size;
        ExpectNothingBuilt(level, *m_physics);
        if (HasFailure()) return;
    }
}

TEST_F(LevelTest, BadSizesAndPositionsAreRefused) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        SPLevelFile level;
    } cases[] = {
        {"zero width", Level(0.0f, 10.0f)},
        {"NaN depth", Level(10.0f, kNan)},
        {"huge width", Level(1e20f, 10.0f)},
        {"NaN position", Level(10.0f, 10.0f, {Record("box", kNan, 0)})},
        {"NaN player", Level(10.0f, 10.0f, {{"player", {kNan, 0, 0}, {0, 0, 0, 1}, {}}})},
    };
    // Each bad file is refused whole, including the one where only the player's position is NaN.
    for (const auto& c : cases) {
        WriteLevel("bad", c.level);
        CPLevel& level = NewLevel();
        EXPECT_FALSE(level.Load("bad")) << c.what;
        ExpectNothingBuilt(level, *m_physics);
    }
    // The crate at x -15 lies 5 units beyond the -10 edge of a level 20 wide. It is still parked,
    // in the first cell. The crate at 1e30 is not parked at all, and it doesn't break the load
    // either.
    WriteLevel("far", Level(10.0f, 10.0f, {Record("crate", 1e30f, -1e30f), Record("crate", -15.0f, 0.0f)}));
    CPLevel& level = NewLevel();
    EXPECT_TRUE(level.Load("far")) << "far objects are not parked, nothing breaks";
    EXPECT_EQ(ParkedCount(level), 1u) << "up to a cell beyond the low edge is the first cell";
}

TEST_F(LevelTest, LightsThatCannotCastAShadowGiveTheDefaultLight) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int32_t count;
        std::array<float, 12> matrix;
    } cases[] = {
        {"no light", 0, {}},
        {"zero direction", 1, {}},
        {"level direction", 1, {1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"NaN direction", 1, {1, 0, kNan, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
    };
    // Each file sets a colour and a light that cannot give a shadow direction: no light, an
    // all-zero matrix, a direction with no downward part, or a NaN. Each must get the default
    // light, pointing down with a diffuse red of 1, whatever colour the file gives.
    for (const auto& c : cases) {
        SPLevelFile file = Level(10.0f, 10.0f);
        file.lightCount = c.count;
        file.light.colour = 0x102030;
        file.light.matrix = c.matrix;
        WriteLevel("lit", file);
        CPLevel& level = NewLevel();
        ASSERT_TRUE(level.Load("lit")) << c.what;
        EXPECT_EQ(level.Scene().Light().direction.z, -1.0f) << c.what;
        EXPECT_EQ(level.Scene().Light().diffuse.r, 1.0f) << c.what;
        // Puts the point (3, 4, 5) through the shadow projection the load set up. The w must be
        // non-zero so the divide is defined, and x must come back as 3, meaning the fallback
        // projection doesn't slide the point along x.
        const PVector4 shadow = Vec4Transform({3.0f, 4.0f, 5.0f, 1.0f}, g_shadowProjection);
        EXPECT_NE(shadow.w, 0.0f) << c.what;
        EXPECT_NEAR(shadow.x / shadow.w, 3.0f, 1e-5f) << c.what;
    }
}

// A record whose rotation is no quaternion to turn by (zero, too short to have a direction, or not
// a number) is placed unturned and named in the log: the car stays on the ground as the world runs.
TEST_F(LevelTest, ARotationThatIsNoQuaternionIsTakenAsNoneAndNamed) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const PQuaternion kUnusable[] = {
        {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1e-30f, 0.0f}, {kNan, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, kInf, 1.0f}};
    for (const PQuaternion& rotation : kUnusable) {
        const SPLevelRecord player{"player", {0.0f, -10.0f, 0.0f}, rotation, {}};
        const SPLevelRecord crate{"crate", {10.0f, 0.0f, 0.8f}, rotation, {}};
        WriteLevel("unturned", Level(50.0f, 50.0f, {player, crate}));
        CPLevel& level = NewLevel();
        bool loaded = false;
        // The log is captured for the load alone so that each record can be looked for in it by
        // its quoted name.
        const std::string log = LogOf([&] { loaded = level.Load("unturned"); });
        ASSERT_TRUE(loaded) << rotation.z;
        for (const char* name : {"\"player\"", "\"crate\""}) {
            EXPECT_NE(log.find(name), std::string::npos) << name << " is named: " << log;
        }
        ASSERT_TRUE(level.Scene().PlayerCar());
        EXPECT_EQ(level.Scene().PlayerCar()->GetRotation(), QuaternionIdentity());
        ASSERT_EQ(ParkedCount(level), 1u);
        for (const CPLevel::ObjectList& cell : level.Streaming().ParkedCells()) {
            for (const TPtr<CPGameObject>& object : cell) EXPECT_EQ(object->GetRotation(), QuaternionIdentity());
        }
        // 100 frames of 0.02 s is two seconds of world. An unturned car should still sit within 1
        // unit of height 2 rather than tipping or falling through.
        g_frameDelta = 0.02f;
        for (int frame = 0; frame < 100; ++frame) m_physics->Update();
        EXPECT_NEAR(level.Scene().PlayerCar()->GetPosition().z, 2.0f, 1.0f) << rotation.z;
    }
}

TEST_F(LevelTest, WithoutTheCarModelTheLevelLoadsWithoutACar) {
    // The car, fog and level models and wrong.rdf are removed, then the listings are invalidated
    // so the loader sees the files as gone.
    std::filesystem::remove(m_folder.Path() / "data" / "meshes" / "jeep.rdf");
    for (const char* model : {"fog.rdf", "fogu.rdf", "level1.rdf"}) {
        std::filesystem::remove(m_folder.Path() / "data" / "meshes" / model);
    }
    std::filesystem::remove(m_folder.Path() / "data" / "meshes" / "wrong.rdf");
    platform::InvalidateListings();
    ASSERT_TRUE(m_level->Load("level1"));
    EXPECT_FALSE(m_level->Scene().PlayerCar());
    EXPECT_FALSE(m_level->Scene().LevelObject());
    ASSERT_TRUE(m_level->Scene().Tree());
    // Without the fog models, the four corners and 32 edge pieces are left out, but the 20 static
    // objects and 144 tiles remain, and the navigation grid still has 60 rows.
    EXPECT_EQ(TreeObjectCount(*m_level->Scene().Tree()), 20u + 144u) << "no fog border";
    EXPECT_EQ(GetAITask()->GetGridRows(), 60);
}

// The fog border's grey lies beyond the terrain's rim, where its walls stand, from the rim to 80
// units out all round (the chase camera at the rim sees it, never the black beyond), and on none
// of the ground inside: the car drives up to the walls on ground that shows as ground, near the
// corners too.
TEST_F(LevelTest, TheFogBorderLiesBeyondTheRimAndCoversNoGround) {
    ASSERT_TRUE(m_level->Load("level1"));
    // Half of the sample level's width of 120, so the ground inside runs from -60 to 60 on both
    // axes.
    constexpr float kHalf = 60.0f;
    struct Triangle {
        PVector3 a, b, c;
    };
    std::vector<Triangle> fog;
    std::vector<TPtr<CPGameObject>> objects;
    // Flattens each tree object together with its children, so fog meshes attached below a root
    // are found too.
    for (const TPtr<CPGameObject>& root : TreeObjects(*m_level->Scene().Tree())) root->CollectObjects(objects);
    for (const TPtr<CPGameObject>& object : objects) {
        auto* mesh = object->GetAttachment().Get<CPRenderObject>();
        if (object->GetName() != "fog" || !mesh) continue;
        const auto world = [&](uint16_t i) {
            const PVector4 p = Vec3Transform(mesh->GetVertices()[i].position, object->GetWorld());
            return PVector3{p.x, p.y, p.z};
        };
        const std::vector<uint16_t>& indices = mesh->GetIndices();
        // Takes indices three at a time as a triangle list; stopping at i + 2 ignores a trailing
        // partial triangle.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            fog.push_back({world(indices[i]), world(indices[i + 1]), world(indices[i + 2])});
    }
    ASSERT_FALSE(fog.empty());
    for (const Triangle& t : fog) {
        // How far the triangle's bounding box overlaps the ground square on each axis. For x
        // spanning 58 to 70, inX = min(70, 60) - max(58, -60) = 2. Only an overlap above 0.01 on
        // both axes counts as grey over the ground, so fog touching the rim passes.
        const float inX =
            std::min({std::max({t.a.x, t.b.x, t.c.x}), kHalf}) - std::max({std::min({t.a.x, t.b.x, t.c.x}), -kHalf});
        const float inY =
            std::min({std::max({t.a.y, t.b.y, t.c.y}), kHalf}) - std::max({std::min({t.a.y, t.b.y, t.c.y}), -kHalf});
        EXPECT_FALSE(inX > 0.01f && inY > 0.01f) << "grey over the ground inside: " << t.a.x << "," << t.a.y << " "
                                                 << t.b.x << "," << t.b.y << " " << t.c.x << "," << t.c.y;
    }
    const auto covered = [&](float x, float y) {
        for (const Triangle& t : fog) {
            // Signs of the point against each of the three edges. The point is inside, or on an
            // edge, unless the signs are mixed, which works for either winding.
            const float d1 = (x - t.b.x) * (t.a.y - t.b.y) - (t.a.x - t.b.x) * (y - t.b.y);
            const float d2 = (x - t.c.x) * (t.b.y - t.c.y) - (t.b.x - t.c.x) * (y - t.c.y);
            const float d3 = (x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (y - t.a.y);
            if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))) return true;
        }
        return false;
    };
    int uncovered = 0;
    // Samples every 2 units from -139 to 139, skipping the ground and the half unit past the rim,
    // so only the ring from the rim out to 80 units is checked.
    for (float x = -kHalf - 79.0f; x < kHalf + 80.0f; x += 2.0f) {
        for (float y = -kHalf - 79.0f; y < kHalf + 80.0f; y += 2.0f) {
            if (std::max(std::fabs(x), std::fabs(y)) < kHalf + 0.5f) continue;
            // Only the first four misses are reported, to keep the output short; the total is
            // checked after the loop.
            if (!covered(x, y) && ++uncovered < 5) ADD_FAILURE() << "no grey at " << x << ", " << y;
        }
    }
    EXPECT_EQ(uncovered, 0);
}

TEST_F(LevelTest, ATileEqualsAFreshLoadOfTheTile) {
    ASSERT_TRUE(m_level->Load("level1"));
    const TPtr<CPGameObject> fresh = m_loader.LoadObject("land.rdf", 20);
    ASSERT_TRUE(fresh);
    // 5 - 60 = -55, the centre of the corner tile when 10-unit tiles start at the rim of -60.
    fresh->SetPosition({5.0f - 60.0f, 5.0f - 60.0f, 0.0f});
    fresh->UpdateTransform();
    const CPGameObject* tile = nullptr;
    // Looks only in the tree root's own list for the tile with the fresh load's name at (-55,
    // -55).
    for (const TPtr<CPGameObject>& object : m_level->Scene().Tree()->GetObjects()) {
        if (object->GetName() == fresh->GetName() && object->GetPosition().x == -55.0f &&
            object->GetPosition().y == -55.0f) {
            tile = object.Get();
        }
    }
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->GetKind(), fresh->GetKind());
    auto* mine = tile->GetAttachment().Get<CPRenderObject>();
    auto* theirs = fresh->GetAttachment().Get<CPRenderObject>();
    ASSERT_TRUE(mine && theirs);
    ASSERT_EQ(mine->GetVertices().size(), theirs->GetVertices().size());
    EXPECT_EQ(mine->GetIndices(), theirs->GetIndices());
    // Vertex positions must match the fresh load exactly. The texture coordinates instead must
    // fall within the tile's 10 of the terrain's 120 units, 0 to about 0.083, so the terrain's
    // texture stretches across all the tiles.
    for (size_t i = 0; i < mine->GetVertices().size(); ++i) {
        EXPECT_EQ(mine->GetVertices()[i].position, theirs->GetVertices()[i].position);
        const PVector2 uv = mine->GetVertices()[i].tex0;
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_LE(uv.x, 10.0f / 120.0f + 1e-6f) << "the corner tile's share of the terrain";
    }
    // The world translation along x must match too, so the level places the tile where the fresh
    // load was placed by hand.
    EXPECT_EQ(tile->GetWorld().m[3][0], fresh->GetWorld().m[3][0]);
}

}  // namespace
