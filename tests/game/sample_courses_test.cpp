// The sample missions' levels as built: the first shots a player fires from the start, straight
// ahead, hit no tower (destroying one there opened a gate far up the road and drew the player into
// the finish pen); and every check point lies open to the way the course comes in (a pen's wall
// between the course and its gate held cars on its outside).
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "Render/PGameObject.h"
#include "Render/PRayQuery.h"
#include "game/PPlayerCar.h"
#include "level_fixture.h"
#include "math/PMatrix.h"
#include "math/PQuaternion.h"
#include "sample_level_layout.h"

namespace {

using namespace samplelayout;

constexpr float kPi = 3.14159265f;
constexpr float kLineOfFireReach = 150.0f;
constexpr float kLineOfFireAngle = 10.0f * 3.14159265f / 180.0f;

TEST_F(LevelTest, NoTowerStandsInTheLineOfFireFromAMissionsStart) {
    WriteExampleLevel(m_folder);
    for (const char* name : kLayoutLevels) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(NewLevel().Load(name));
        const CPLevel& level = *m_level;
        ASSERT_TRUE(level.Scene().PlayerCar());
        const PVector3 start = level.Scene().PlayerCar()->GetPosition();
        // The car's nose is its minus y axis.
        const PVector3 nose = Vec3TransformNormal({0.0f, -1.0f, 0.0f},
                                                  MatrixRotationQuaternion(level.Scene().PlayerCar()->GetRotation()));
        const float heading = std::atan2(nose.y, nose.x);
        int towers = 0;
        for (const LevelList list : {LevelList::StageTarget, LevelList::CheckPointTarget}) {
            for (const CPLevel::ObjectList& targets : level.Stages().Lists(list)) {
                for (const TPtr<CPGameObject>& tower : targets) {
                    ++towers;
                    const PVector3 at = tower->GetPosition();
                    const float distance = std::hypot(at.x - start.x, at.y - start.y);
                    const float off =
                        std::remainder(std::atan2(at.y - start.y, at.x - start.x) - heading, 2.0f * 3.14159265f);
                    EXPECT_FALSE(distance < kLineOfFireReach && std::fabs(off) < kLineOfFireAngle)
                        << "a tower at (" << at.x << ", " << at.y << "), " << distance << " units ahead";
                }
            }
        }
        EXPECT_GT(towers, 0) << "every sample mission has towers";
    }
}

// The way in to a check point: a car coming from 12 units out (as near as a player's car comes
// while it heads for the check point), from straight along the course or up to 45 degrees either
// side of it, drives straight into the frame (4 units each way) and meets nothing that stays
// there: a gate, a barrier or a target goes with its stage or check point, a wall or a box stays.
// The car is 1.8 wide: its middle and both sides are tried, at the height of its body.
constexpr float kApproach = 12.0f;
constexpr float kFanAngle = 45.0f * kPi / 180.0f;
constexpr float kFrameHalfSide = 4.0f;

// How far from the start, along the unit direction, the segment enters the frame's square.
float IntoFrame(const PVector3& start, const PVector3& direction, const PVector3& centre) {
    float enter = 0.0f;
    for (const auto& [from, along, middle] :
         {std::tuple{start.x, direction.x, centre.x}, std::tuple{start.y, direction.y, centre.y}}) {
        if (std::fabs(along) < 1e-6f) continue;
        const float a = (middle - kFrameHalfSide - from) / along, b = (middle + kFrameHalfSide - from) / along;
        enter = std::max(enter, std::min(a, b));
    }
    return enter;
}

TEST_F(LevelTest, EveryCheckPointLiesOpenToTheWayTheCourseComesIn) {
    WriteExampleLevel(m_folder);
    for (const char* name : kLayoutLevels) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(NewLevel().Load(name));
        CPLevel& level = *m_level;
        ASSERT_TRUE(level.Scene().PlayerCar());
        PVector3 previous = level.Scene().PlayerCar()->GetPosition();
        for (const SPCheckPoint& point : level.Stages().GetCheckPoints()) {
            const PVector3 centre = point.object->GetPosition();
            const float course = std::atan2(centre.y - previous.y, centre.x - previous.x);
            previous = centre;
            for (const float off : {-kFanAngle, -kFanAngle / 2.0f, 0.0f, kFanAngle / 2.0f, kFanAngle}) {
                const PVector3 direction{std::cos(course + off), std::sin(course + off), 0.0f};
                const PVector3 side{-direction.y, direction.x, 0.0f};
                for (const float across : {-kCarHalfWidth, 0.0f, kCarHalfWidth}) {
                    const PVector3 start = centre - direction * kApproach + side * across +
                                           PVector3{0.0f, 0.0f, kCarBodyHeight - centre.z};
                    if (BeyondTheBorder(level, start)) continue;
                    const std::string met =
                        FirstStayingObject(level, start, direction, IntoFrame(start, direction, centre));
                    EXPECT_EQ(met, "") << "check point " << point.numberText << " from " << off * 180.0f / kPi
                                       << " degrees off the course, " << across << " across";
                }
            }
        }
    }
}

// A check point in the open (no gate or barrier of a pen within kPenReach of it) can be driven into from
// every side: from every point 12 units out within the border, the straight way to its frame meets
// nothing that stays. A car that drifts beside it is not held by a wall: in level3 a car in the
// mouth of the walled pass, 10 units from check point 1, pressed on the inside of the pass's wall.
constexpr float kPenReach = 9.0f;
constexpr int kRingPoints = 24;

bool InAPen(const CPLevel& level, const PVector3& centre) {
    for (const LevelList list : {LevelList::StageGate, LevelList::CheckPointBarrier, LevelList::CheckPointGate}) {
        for (const CPLevel::ObjectList& gates : level.Stages().Lists(list)) {
            for (const TPtr<CPGameObject>& gate : gates) {
                const PVector3 at = gate->GetPosition();
                if (std::hypot(at.x - centre.x, at.y - centre.y) < kPenReach) return true;
            }
        }
    }
    return false;
}

TEST_F(LevelTest, EveryCheckPointInTheOpenCanBeDrivenIntoFromEverySide) {
    WriteExampleLevel(m_folder);
    for (const char* name : kLayoutLevels) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(NewLevel().Load(name));
        CPLevel& level = *m_level;
        int open = 0;
        for (const SPCheckPoint& point : level.Stages().GetCheckPoints()) {
            const PVector3 centre = point.object->GetPosition();
            if (InAPen(level, centre)) continue;
            ++open;
            for (int k = 0; k < kRingPoints; ++k) {
                const float angle = 2.0f * kPi * static_cast<float>(k) / kRingPoints;
                const PVector3 direction{-std::cos(angle), -std::sin(angle), 0.0f};
                const PVector3 start = centre - direction * kApproach + PVector3{0.0f, 0.0f, kCarBodyHeight - centre.z};
                if (BeyondTheBorder(level, start)) continue;
                EXPECT_EQ(FirstStayingObject(level, start, direction, IntoFrame(start, direction, centre)), "")
                    << "check point " << point.numberText << " from (" << start.x << ", " << start.y << ")";
            }
        }
        EXPECT_GT(open, 0);
    }
}

// The way from one check point to the next keeps clear of the walls beside it by more than the
// car's turning circle at a walking pace (a radius of 4 at 5 units a second): a car that drifts
// off the road and turns back toward it meets no wall. Left out: the pens and passes at the way's
// ends, which it goes through (within kPenReach of them), and the border's fence, which the car
// follows. In level1 the way from check point 3 to 4 passed 5.5 units north of the finish pen, and
// a car that turned late met the pen's wall over and over.
constexpr float kTurningCircle = 8.0f;
constexpr float kAlongStep = 0.5f;

TEST_F(LevelTest, EveryWayBetweenCheckPointsKeepsClearOfTheWallsBesideIt) {
    WriteExampleLevel(m_folder);
    for (const char* name : kLayoutLevels) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(NewLevel().Load(name));
        CPLevel& level = *m_level;
        ASSERT_TRUE(level.Scene().PlayerCar());
        PVector3 from = level.Scene().PlayerCar()->GetPosition();
        from.z = kCarBodyHeight;
        for (const SPCheckPoint& point : level.Stages().GetCheckPoints()) {
            const PVector3 to{point.object->GetPosition().x, point.object->GetPosition().y, kCarBodyHeight};
            const float length = Vec3Length(to - from);
            const PVector3 along = (to - from) / length;
            for (float s = kPenReach; s < length - kPenReach; s += kAlongStep) {
                const PVector3 at = from + along * s;
                for (const PVector3& side : {PVector3{-along.y, along.x, 0.0f}, PVector3{along.y, -along.x, 0.0f}}) {
                    float reach = kTurningCircle;
                    while (reach > 0.0f && BeyondTheBorder(level, at + side * reach)) reach -= kAlongStep;
                    EXPECT_EQ(FirstStayingObject(level, at, side, reach), "")
                        << "the way to check point " << point.numberText << " at (" << at.x << ", " << at.y << ")";
                }
            }
            from = to;
        }
    }
}

}  // namespace
