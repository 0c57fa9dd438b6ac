// The minimap: its markers from the marker models, where world points land on the screen
// square as the view turns, the north mark, the blinking, the targets it shows and the map quad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Render/ModelFile.h"
#include "Render/PGameObject.h"
#include "Render/PObjectLoader.h"
#include "Render/PVertex.h"
#include "Render/model_fixture.h"
#include "core/PGlobalTimer.h"
#include "core/SettingsVariables.h"
#include "Render/PPerspectiveCamera.h"
#include "game/PCamera.h"
#include "game/PLevel.h"
#include "game/PMiniMap.h"
#include "math/PMathConstants.h"
#include "math/PMatrix.h"
#include "support/ScreenSize.h"
#include "support/WorkingFolder.h"

namespace {

using namespace modeltest;

// The view looking north (+y), the way the car faces at the start.
constexpr float kNorth = kHalfPi;

// Where the camera's projection puts a world point across the 800-pixel screen.
float ScreenX(const CPPerspectiveCamera& camera, const PVector3& point) {
    const PVector4 clip = Vec3Transform(point, camera.GetViewProjection());
    return (clip.x / clip.w + 1.0f) * 400.0f;
}

// An 800 x 600 screen, an object loader over a folder with both marker models (unless a test
// writes others), and a level of 200 x 200.
class MiniMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteModel("minimap_obj.rdf", {Node("markers", {Node("arrow"), Node("checkpoint")})});
        WriteModel("minimap_obj2.rdf", {Node("targets", {Node("checkpoint")})});
    }
    void TearDown() override {
        g_frameDelta = 0.0f;
        m_map = nullptr;
        CollectGarbage();
    }

    void WriteModel(const std::string& name, std::vector<SPMeshNode> nodes) {
        const std::vector<uint8_t> bytes = WriteMeshFile(MeshFile(false, std::move(nodes)));
        m_folder.Write("data/meshes/" + name + ".msh", std::string(bytes.begin(), bytes.end()));
        m_folder.Write("data/meshes/" + name, "mesh = " + name + ".msh\n");
    }
    void Load() {
        m_map = new CPMiniMap;
        m_map->Load("level1", 200.0f, 200.0f);
    }
    static TPtr<CPGameObject> At(float x, float y) {
        TPtr<CPGameObject> object(new CPGameObject("target"));
        object->SetPosition({x, y, 0.0f});
        return object;
    }

    testsupport::ScreenSize m_screenSize{800, 600};
    testsupport::WorkingFolder m_folder;
    CPObjectLoader m_loader;
    TPtr<CPMiniMap> m_map;
};

TEST_F(MiniMapTest, LoadingGivesTheArrowAHiddenCheckPointMarkerAndTenTargetMarkers) {
    Load();
    EXPECT_EQ(m_map->GetClassName(), "CPMiniMap");
    ASSERT_TRUE(m_map->GetArrowMarker() && m_map->GetCheckPointMarker());
    EXPECT_TRUE(m_map->GetArrowMarker()->IsVisible());
    EXPECT_FALSE(m_map->GetCheckPointMarker()->IsVisible());
    ASSERT_TRUE(m_map->GetBuildObject());
    EXPECT_EQ(m_map->GetBuildObject()->GetName(), "build");
    ASSERT_EQ(m_map->GetBuildObject()->GetChildren().size(), 10u);
    for (const TPtr<CPGameObject>& marker : m_map->GetTargetMarkers()) {
        EXPECT_EQ(marker->GetKind(), CPGameObject::kMesh) << "a copy of the marker";
        EXPECT_FALSE(marker->IsVisible());
    }
}

// Models without "arrow" or "checkpoint" (the fallback model has neither): the map works
// without those markers.
TEST_F(MiniMapTest, MarkerModelsWithoutTheirChildrenLeaveThoseMarkersOut) {
    WriteModel("minimap_obj.rdf", {Node("markers", {Node("other")})});
    WriteModel("minimap_obj2.rdf", {Node("targets")});
    Load();
    EXPECT_FALSE(m_map->GetArrowMarker());
    EXPECT_FALSE(m_map->GetCheckPointMarker());
    EXPECT_EQ(m_map->GetTargetMarkers()[0]->GetKind(), CPGameObject::kNothing);
    CPLevel level;
    level.Stages().Add(LevelList::StageTarget, 0, At(10.0f, 0.0f));
    m_map->SetTarget(At(5.0f, 5.0f));
    g_frameDelta = 0.3f;
    m_map->Update({0.0f, 0.0f, 0.0f}, 1.0f, 0.0f);
    m_map->SetTarget(nullptr);
    EXPECT_EQ(m_map->GetTargetCount(), 1);
}

// On 800 x 600 the square spans x 688 to 784 and y 488 to 584; the car is at its centre, 1.2
// pixels a unit, and a point far away lands on its edge in its direction. With the view looking
// north (+y) north is up and +x to the left (the view is left-handed: ViewFrame.h).
TEST_F(MiniMapTest, WorldPointsLandInTheSquareAndFarOnesOnItsEdge) {
    Load();
    m_map->Update({30.0f, 40.0f, 0.0f}, 0.0f, kNorth);
    struct Case {
        PVector3 point;
        float x, y;
    };
    const Case cases[] = {
        {{30.0f, 40.0f, 5.0f}, 736.0f, 536.0f},   {{1030.0f, 40.0f, 0.0f}, 688.0f, 536.0f},
        {{30.0f, 1040.0f, 0.0f}, 736.0f, 488.0f}, {{1030.0f, 1040.0f, 0.0f}, 688.0f, 488.0f},
        {{40.0f, 40.0f, 0.0f}, 724.0f, 536.0f},   {{30.0f, 30.0f, 0.0f}, 736.0f, 548.0f},
    };
    for (const Case& c : cases) {
        const PVector3 p = m_map->MapPoint(c.point, {30.0f, 40.0f, 0.0f});
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.point.x << "," << c.point.y;
        EXPECT_EQ(p.z, 0.0f);
    }
}

// The map turns with the chase camera, so that it agrees with the 3D view while the camera lags
// behind a turn. For each heading of the view (the car facing elsewhere): a point that the view
// shows straight ahead of the car lies straight above the car's arrow; a point beside the car lies
// on the side where the camera's projection puts it; the map image under a corner of the square
// is the ground that a marker there stands for; the car's arrow points along the car; and the
// north mark stands on the ring round the square toward where the map shows north. Looking along
// -x (the screen's east: the view is left-handed, so east lies right of north) north is on the
// left.
TEST_F(MiniMapTest, TheMapTurnsWithTheViewAndTheNorthMarkGoesRoundIt) {
    Load();
    const PVector3 car{30.0f, 40.0f, 0.0f};
    const struct {
        float heading;
        float northX, northY;  // the north mark's direction from the centre
    } views[] = {
        {kNorth, 0.0f, -1.0f}, {kPi, -1.0f, 0.0f},        {0.0f, 1.0f, 0.0f},
        {-kNorth, 0.0f, 1.0f}, {kPi / 4.0f, 1.0f, -1.0f}, {2.5f, -1.0f, -0.75f},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.heading);
        CPCamera camera;
        camera.distance = 40.0f;
        camera.position = car;
        camera.heading = camera.targetHeading = view.heading;
        camera.Update();
        const float carHeading = view.heading + 0.7f;
        m_map->Update(car, carHeading, view.heading);
        const PVector3 centre = m_map->Centre();
        EXPECT_EQ(m_map->MapPoint(car, car), centre);

        const PVector3 ahead =
            m_map->MapPoint(car + PVector3{std::cos(view.heading), std::sin(view.heading), 0.0f} * 20.0f, car);
        EXPECT_NEAR(ahead.x, centre.x, 1e-3f) << "straight above";
        EXPECT_NEAR(ahead.y, centre.y - 24.0f, 1e-3f);

        const PVector3 beside = car + PVector3{-std::sin(view.heading), std::cos(view.heading), 0.0f} * 10.0f;
        const float shownBeside = ScreenX(*camera.GetRenderCamera(), beside) - ScreenX(*camera.GetRenderCamera(), car);
        ASSERT_GT(std::fabs(shownBeside), 20.0f);
        EXPECT_NEAR(m_map->MapPoint(beside, car).x - centre.x, std::copysign(12.0f, shownBeside), 1e-3f)
            << "the view shows it " << shownBeside << " pixels to the side";

        SPVertex vertices[4] = {};
        uint16_t indices[6] = {};
        m_map->WriteGeometry(vertices, indices, 0);
        for (const SPVertex& vertex : vertices) {
            const PVector3 ground{vertex.tex0.x * 200.0f - 100.0f, 100.0f - vertex.tex0.y * 200.0f, 0.0f};
            const PVector3 shown = m_map->MapPoint(ground, car);
            EXPECT_NEAR(shown.x, vertex.position.x, 1e-2f) << "the map image under the corner";
            EXPECT_NEAR(shown.y, vertex.position.y, 1e-2f);
        }

        const TPtr<CPGameObject> arrow = m_map->GetArrowMarker();
        const PVector3 pointing =
            Vec3TransformNormal({0.0f, -1.0f, 0.0f}, MatrixRotationQuaternion(arrow->GetRotation()));
        const PVector3 forward =
            m_map->MapPoint(car + PVector3{std::cos(carHeading), std::sin(carHeading), 0.0f} * 10.0f, car) - centre;
        EXPECT_NEAR(pointing.x, forward.x / 12.0f, 1e-3f) << "the arrow model points up the screen (-y) unturned";
        EXPECT_NEAR(pointing.y, forward.y / 12.0f, 1e-3f);

        const PVector3 mark = m_map->NorthMark() - centre;
        const PVector3 north = m_map->MapPoint(car + PVector3{0.0f, 30.0f, 0.0f}, car) - centre;
        EXPECT_NEAR(std::atan2(mark.y, mark.x), std::atan2(north.y, north.x), 1e-3f);
        EXPECT_NEAR(std::max(std::fabs(mark.x), std::fabs(mark.y)), CPMiniMap::kNorthRing, 1e-3f)
            << "beside the square";
        EXPECT_NEAR(mark.x / CPMiniMap::kNorthRing, view.northX, 0.05f);
        EXPECT_NEAR(mark.y / CPMiniMap::kNorthRing, view.northY, 0.05f);
    }
}

TEST_F(MiniMapTest, TheCheckPointMarkerBlinksEveryQuarterSecondOnlyWhileThereIsATarget) {
    Load();
    const TPtr<CPGameObject> marker = m_map->GetCheckPointMarker();
    g_frameDelta = 0.125f;
    m_map->Update({}, 0.0f, 0.0f);
    m_map->Update({}, 0.0f, 0.0f);
    EXPECT_FALSE(marker->IsVisible()) << "no target";
    m_map->SetTarget(At(10.0f, 0.0f));
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) {
        m_map->Update({}, 0.0f, 0.0f);
        shown.push_back(marker->IsVisible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, true, false}));
    m_map->SetTarget(nullptr);
    EXPECT_FALSE(marker->IsVisible());
}

TEST_F(MiniMapTest, TheFirstTenTargetsOfTheStageThenTheCheckPointGetBlinkingMarkers) {
    Load();
    CPLevel level;
    level.Stages().SetStageIndex(1);
    level.Stages().SetCheckPointIndex(2);
    for (int i = 0; i < 8; ++i) level.Stages().Add(LevelList::StageTarget, 1, At(static_cast<float>(i), 0.0f));
    for (int i = 0; i < 4; ++i) level.Stages().Add(LevelList::CheckPointTarget, 2, At(0.0f, static_cast<float>(i)));
    g_frameDelta = 0.25f;
    m_map->Update({}, 0.0f, 0.0f);
    EXPECT_EQ(m_map->GetTargetCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(m_map->GetTargetMarkers()[i]->IsVisible()) << i;
    m_map->Update({}, 0.0f, 0.0f);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(m_map->GetTargetMarkers()[i]->IsVisible()) << "blinks at 0.5 s";

    level.Stages().SetList(LevelList::StageTarget, 1, {});
    level.Stages().SetCheckPointIndex(25);  // past the lists: no check-point targets
    m_map->Update({}, 0.0f, 0.0f);
    EXPECT_EQ(m_map->GetTargetCount(), 0);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(m_map->GetTargetMarkers()[i]->IsVisible());
}

TEST_F(MiniMapTest, WhileTheGameIsPausedItsBlinkingMarkersStayLit) {
    Load();
    CPLevel level;
    level.Stages().SetStageIndex(0);
    level.Stages().Add(LevelList::StageTarget, 0, At(10.0f, 0.0f));
    m_map->SetTarget(At(0.0f, 10.0f));
    g_frameDelta = 0.25f;
    for (int frame = 0; frame < 3; ++frame) m_map->Update({}, 0.0f, 0.0f);  // 0.75 s: both dark
    const TPtr<CPGameObject> checkPoint = m_map->GetCheckPointMarker();
    const TPtr<CPGameObject> tower = m_map->GetTargetMarkers()[0];
    ASSERT_FALSE(checkPoint->IsVisible());
    ASSERT_FALSE(tower->IsVisible());

    CPGlobalTimer timer;
    timer.Stop();
    g_frameDelta = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        m_map->Update({}, 0.0f, 0.0f);
        EXPECT_TRUE(checkPoint->IsVisible()) << frame;
        EXPECT_TRUE(tower->IsVisible()) << frame;
    }
}

TEST_F(MiniMapTest, TheMapQuadCoversTheSquareAroundTheCarsPlaceOnTheMap) {
    Load();
    m_map->Update({0.0f, 0.0f, 0.0f}, 0.0f, kNorth);
    SPVertex vertices[4] = {};
    uint16_t indices[6] = {};
    m_map->WriteGeometry(vertices, indices, 10);
    // Corners and what they show with north up: the car at the map's centre (0.5, 0.5), +x (u) to
    // the left, +y (up the image, v falling) at the top, 0.2 of the map each way.
    const float expected[4][4] = {{784.0f, 488.0f, 0.3f, 0.3f},
                                  {688.0f, 488.0f, 0.7f, 0.3f},
                                  {688.0f, 584.0f, 0.7f, 0.7f},
                                  {784.0f, 584.0f, 0.3f, 0.7f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i].position.x, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].position.y, expected[i][1]) << i;
        EXPECT_NEAR(vertices[i].tex0.x, expected[i][2], 1e-5f) << i;
        EXPECT_NEAR(vertices[i].tex0.y, expected[i][3], 1e-5f) << i;
    }
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{10, 11, 12, 10, 12, 13}));
}

}  // namespace
