// A car that meets a wall with the accelerator held turns off it with the turn key toward open
// ground, as drivers expect, without reversing. Each cell of the table drives the sample car at
// one kind of wall, at one angle to it, from one speed: the level's fence (its rim), a pen's wall
// (the finish pen of the sample levels, met from outside at its side wall) and a pane standing
// across the way (the sample levels' barriers and glass walls), each built as the sample levels
// build them; 20, 45 and 70 degrees between the car's heading and the wall; the car started from
// rest 3 units short of the wall at a fifth of the throttle (it meets the wall at a walking pace,
// under 3 units a second) or 30 units short at full throttle (it meets it at full speed). From the
// moment the car touches the wall, Up and the turn key are held; the cell's time is the game time
// from then until the car is clear: its body's outline at least kClearGap off every wall and not
// getting nearer, while it drives on at kDrivingOn or more. A standing tower of the sample levels
// is met the same way, head-on and at 45 degrees, and the car never gets past its face; a destroyed
// one leaves nothing in the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/PPlayerCar.h"
#include "level_run_fixture.h"
#include "math/PMathConstants.h"

namespace {

constexpr float kDegree = kPi / 180.0f;
constexpr float kFrameTime = 0.05f;
constexpr float kHalfLevel = 50.0f;
// The car's body seen from above (its lower box, the widest): half its width and half its length.
constexpr float kCarHalfWidth = 0.9f;
constexpr float kCarHalfLength = 1.8f;
// The car touches a wall when its outline comes this near (the contact's margin).
constexpr float kTouching = 0.15f;
constexpr float kClearGap = 0.5f;
constexpr float kDrivingOn = 2.0f;  // units a second of the game
constexpr float kLongestClearing = 1.5f;
constexpr float kGiveUp = 5.0f;

struct Point {
    float x = 0.0f, y = 0.0f;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, float s) { return {a.x * s, a.y * s}; }
float Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
float Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// A box seen from above: its middle, its half sizes along its own axes and the direction of its
// first axis.
struct Outline {
    Point middle;
    float halfX = 0.0f, halfY = 0.0f;
    Point axis{1.0f, 0.0f};

    std::vector<Point> Corners() const {
        const Point across{-axis.y, axis.x};
        return {middle + axis * halfX + across * halfY, middle - axis * halfX + across * halfY,
                middle - axis * halfX - across * halfY, middle + axis * halfX - across * halfY};
    }
};

float PointToSegment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const float t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
    const Point off = p - (a + ab * t);
    return std::sqrt(Dot(off, off));
}

bool SegmentsCross(Point a, Point b, Point c, Point d) {
    const float abC = Cross(b - a, c - a), abD = Cross(b - a, d - a);
    const float cdA = Cross(d - c, a - c), cdB = Cross(d - c, b - c);
    return abC * abD <= 0.0f && cdA * cdB <= 0.0f;
}

// The gap between two outlines, 0 where their edges cross.
float Gap(const Outline& first, const Outline& second) {
    const std::vector<Point> a = first.Corners(), b = second.Corners();
    float gap = 1e9f;
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            const Point a0 = a[i], a1 = a[(i + 1) % 4], b0 = b[j], b1 = b[(j + 1) % 4];
            if (SegmentsCross(a0, a1, b0, b1)) return 0.0f;
            gap = std::min({gap, PointToSegment(a0, b0, b1), PointToSegment(b0, a0, a1)});
        }
    }
    return gap;
}

// A kind of wall: the level's records that build it, the outlines of its walls, and where the car
// meets it: a point on the wall's face, the way out of the face (toward the car) and the way along
// the face toward open ground, which the car turns to.
struct WallKind {
    const char* name;
    std::vector<SPLevelRecord> records;
    std::vector<Outline> walls;
    Point aim, out, along;
    bool carMiddleAtAim = false;  // the car's middle runs at the aim point, not its front corner
};

constexpr float kQuarterZ = -0.70710677f, kQuarterW = 0.70710677f;  // a wall turned to run along y

// The level's rim in the north: the fence, 2 thick just outside the terrain.
WallKind Fence() {
    return {"fence", {}, {{{0.0f, kHalfLevel + 1.0f}, kHalfLevel + 10.0f, 1.0f}}, {0.0f, kHalfLevel}, {0.0f, -1.0f},
            {1.0f, 0.0f}};
}

// The finish pen of the sample levels (walls 8 long and 1 thick, two gate panes 0.5 thick),
// around the middle; the car comes from the west at its west wall and turns north.
WallKind PenWall() {
    WallKind kind{"pen wall", {}, {}, {-9.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}};
    kind.records = {{"wall1", {4.0f, 4.5f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}},
                    {"wall2", {-4.0f, 4.5f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}},
                    {"wall3", {-8.5f, 0.0f, 0.0f}, {0.0f, 0.0f, kQuarterZ, kQuarterW}, {}},
                    {"wall4", {8.5f, 0.0f, 0.0f}, {0.0f, 0.0f, kQuarterZ, kQuarterW}, {}},
                    {"gate1", {4.0f, -4.25f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}},
                    {"gate2", {-4.0f, -4.25f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}}};
    kind.walls = {{{4.0f, 4.5f}, 4.0f, 0.5f},   {{-4.0f, 4.5f}, 4.0f, 0.5f},   {{-8.5f, 0.0f}, 0.5f, 4.0f},
                  {{8.5f, 0.0f}, 0.5f, 4.0f},   {{4.0f, -4.25f}, 4.0f, 0.25f}, {{-4.0f, -4.25f}, 4.0f, 0.25f}};
    return kind;
}

// A pane across the way in the middle, met from the south; the car turns west.
WallKind Pane() {
    return {"pane", {{"gate1", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}}}, {{{0.0f, 0.0f}, 4.0f, 0.25f}},
            {0.0f, -0.25f}, {0.0f, -1.0f}, {1.0f, 0.0f}};
}

// A tower of the sample levels (a stage's target, 2.2 x 2.2 at its foot) in the middle, met from
// the south by the car's middle; the car turns west.
WallKind Tower() {
    WallKind kind{"tower", {{"sfw_1_target", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}}},
                  {{{0.0f, 0.0f}, 1.1f, 1.1f}}, {0.0f, -1.1f}, {0.0f, -1.0f}, {1.0f, 0.0f}};
    kind.carMiddleAtAim = true;
    return kind;
}

// What a cell measured.
struct Cell {
    float seconds = kGiveUp;  // from the touch until clear; kGiveUp when it never was
    float speed = 0.0f;       // when it touched, units a second of the game
    float past = -1e9f;       // how far the car's middle got past the aim point into the wall
};

class WallTurnTest : public LevelRunTest {
protected:
    // The car's outline and heading as the level shows it.
    Outline CarOutline() const {
        const CPPlayerCar& car = *m_level->GetPlayerCar();
        const PVector3 forward = Vec3TransformNormal({0.0f, -1.0f, 0.0f}, car.GetWorld());
        const float length = std::hypot(forward.x, forward.y);
        return {{car.GetPosition().x, car.GetPosition().y}, kCarHalfLength, kCarHalfWidth,
                {forward.x / length, forward.y / length}};
    }
    static float GapToWalls(const Outline& car, const WallKind& kind) {
        float gap = 1e9f;
        for (const Outline& wall : kind.walls) gap = std::min(gap, Gap(car, wall));
        return gap;
    }

    // Drives one cell: the car started so that the front corner on the wall's side runs runUp
    // straight into the aim point, at angle to the wall, with the throttle given until it touches.
    Cell Drive(const WallKind& kind, float angle, float runUp, float approachThrottle) {
        Cell cell;
        const Point heading = kind.along * std::cos(angle) - kind.out * std::sin(angle);
        Point side{-heading.y, heading.x};
        if (Dot(side, kind.out) > 0.0f) side = side * -1.0f;  // toward the wall
        const Point start =
            kind.aim - heading * (runUp + kCarHalfLength) - side * (kind.carMiddleAtAim ? 0.0f : kCarHalfWidth);
        const float yaw = std::atan2(heading.y, heading.x) + kPi / 2.0f;  // the car's forward is its -y
        SPLevelFile level = Level(kHalfLevel, kHalfLevel, kind.records);
        level.records.push_back(
            {"player", {start.x, start.y, 0.0f}, {0.0f, 0.0f, std::sin(yaw / 2.0f), std::cos(yaw / 2.0f)}, {}});
        WriteLevel("walls", level);
        m_folder.Write("data/meshes/walls.rdf", "mesh = box.msh\n");  // the level's own model
        CPLevel& run = NewLevel();
        if (!run.Load("walls") || !run.Start()) {
            ADD_FAILURE() << "the level of the " << kind.name << " did not start";
            return cell;
        }
        // A positive steering turns the heading from +y toward +x: clockwise seen from above.
        const float turn = Cross(heading, kind.along) > 0.0f ? -1.0f : 1.0f;
        run.GetPlayerCar()->SetControls(approachThrottle, 0.0f);

        int touched = -1;
        Point last = CarOutline().middle;
        float lastGap = GapToWalls(CarOutline(), kind);
        const int frames = static_cast<int>((runUp / 5.0f + 3.0f + kGiveUp) / kFrameTime);
        for (int frame = 0; frame < frames; ++frame) {
            Frame(kFrameTime);
            m_physics->Update();
            const Outline car = CarOutline();
            const float gap = GapToWalls(car, kind);
            cell.past = std::max(cell.past, -Dot(car.middle - kind.aim, kind.out));
            const Point moved = car.middle - last;
            const float speed = std::sqrt(Dot(moved, moved)) / kFrameTime;
            if (touched < 0 && gap < kTouching) {
                touched = frame;
                cell.speed = speed;
                run.GetPlayerCar()->SetControls(1.0f, turn);
            } else if (touched >= 0 && gap >= kClearGap && gap >= lastGap && speed >= kDrivingOn) {
                cell.seconds = static_cast<float>(frame - touched) * kFrameTime;
                break;
            } else if (touched >= 0 && static_cast<float>(frame - touched) * kFrameTime >= kGiveUp) {
                break;
            }
            last = car.middle;
            lastGap = gap;
        }
        EXPECT_GE(touched, 0) << kind.name << " at " << angle / kDegree << " degrees: the car never touched it";
        return cell;
    }
};

TEST_F(WallTurnTest, HeldAgainstAWallTheCarTurnsOffItTowardOpenGroundWithinASecondAndAHalf) {
    const struct {
        const char* name;
        float runUp, throttle;
    } speeds[] = {{"walking pace", 3.0f, 0.2f}, {"full speed", 30.0f, 1.0f}};
    std::printf("| wall | angle | from | met at (units/s) | clear after (s) |\n|---|---|---|---|---|\n");
    for (const WallKind& kind : {Fence(), PenWall(), Pane()}) {
        for (const float degrees : {20.0f, 45.0f, 70.0f}) {
            for (const auto& speed : speeds) {
                const Cell cell = Drive(kind, degrees * kDegree, speed.runUp, speed.throttle);
                std::printf("| %s | %.0f | %s | %.1f | %s%.2f |\n", kind.name, degrees, speed.name, cell.speed,
                            cell.seconds >= kGiveUp ? "over " : "", cell.seconds);
                EXPECT_LE(cell.seconds, kLongestClearing) << kind.name << " at " << degrees << " degrees from " << speed.name;
            }
        }
    }
}

TEST_F(WallTurnTest, AStandingTowerStopsTheCarWhichTurnsOffItAsOffAWall) {
    std::printf("| angle | met at (units/s) | middle past the face | clear after (s) |\n|---|---|---|---|\n");
    for (const float degrees : {90.0f, 45.0f}) {
        const Cell cell = Drive(Tower(), degrees * kDegree, 30.0f, 1.0f);
        std::printf("| %.0f | %.1f | %.2f | %s%.2f |\n", degrees, cell.speed, cell.past,
                    cell.seconds >= kGiveUp ? "over " : "", cell.seconds);
        EXPECT_LT(cell.past, 0.0f) << degrees << " degrees: the car's middle got into the tower";
        EXPECT_LE(cell.seconds, kLongestClearing) << degrees << " degrees";
    }
}

TEST_F(WallTurnTest, ADestroyedTowerLeavesNothingToStopTheCar) {
    SPLevelFile level = Level(kHalfLevel, kHalfLevel, Tower().records);
    level.records.push_back({"player", {0.0f, -20.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {}});  // facing north
    WriteLevel("walls", level);
    m_folder.Write("data/meshes/walls.rdf", "mesh = box.msh\n");
    ASSERT_TRUE(m_level->Load("walls"));
    ASSERT_TRUE(m_level->Start());
    ASSERT_EQ(m_level->Stages().Lists(LevelList::StageTarget)[0].size(), 1u);
    CPGameObject& tower = *m_level->Stages().Lists(LevelList::StageTarget)[0].front();
    tower.SetHealth(5.0f);
    tower.Damage(tower.GetPosition(), {0.0f, -1.0f, 0.0f}, 10.0f, {.silent = true});
    ASSERT_TRUE(m_level->Stages().Lists(LevelList::StageTarget)[0].empty()) << "destroyed";
    m_level->GetPlayerCar()->SetControls(1.0f, 0.0f);
    float farthest = -1e9f;
    for (int frame = 0; frame < 100; ++frame) {
        Frame(kFrameTime);
        m_physics->Update();
        farthest = std::max(farthest, m_level->GetPlayerCar()->GetPosition().y);
    }
    EXPECT_GT(farthest, 5.0f) << "the car drove on through where the tower stood";
    EXPECT_FALSE(tower.IsVisible()) << "the tower fell";
    const TPtr<CPGameObject> lamp = tower.GetChild("glow");
    ASSERT_TRUE(lamp);
    EXPECT_FALSE(lamp->IsVisible()) << "its lamp went out";
}

}  // namespace
