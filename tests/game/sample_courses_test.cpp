// The sample missions' levels as built: the first shots a player fires from the start, straight
// ahead, hit no tower (destroying one there opened a gate far up the road and drew the player into
// the finish pen); and every check point lies open to the way the course comes in (a pen's wall
// between the course and its gate held cars on its outside).
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Render/PGameObject.h"
#include "Render/PRayQuery.h"
#include "game/PPlayerCar.h"
#include "level_fixture.h"
#include "math/PMatrix.h"
#include "math/PQuaternion.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLineOfFireReach = 150.0f;
constexpr float kLineOfFireAngle = 10.0f * 3.14159265f / 180.0f;

TEST_F(LevelTest, NoTowerStandsInTheLineOfFireFromAMissionsStart) {
    for (const char* name : {"level1", "level2", "level3"}) {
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
constexpr float kCarHalfWidth = 0.9f;
constexpr float kCarBodyHeight = 0.8f;
constexpr float kFrameHalfSide = 4.0f;
constexpr float kRim = 1.0f;  // the border's fence stands at the level's side

// Whether the object goes with a stage or a check point.
bool Goes(const CPLevel& level, const CPGameObject* object) {
    for (const LevelList list :
         {LevelList::StageGate, LevelList::StageTarget, LevelList::CheckPointGlass, LevelList::CheckPointBarrier,
          LevelList::CheckPointTarget, LevelList::CheckPointGate}) {
        for (const CPLevel::ObjectList& objects : level.Stages().Lists(list)) {
            if (std::find(objects.begin(), objects.end(), object) != objects.end()) return true;
        }
    }
    return false;
}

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

// The first object that stays which the segment meets, described, or empty.
std::string FirstStayingObject(CPLevel& level, PVector3 from, const PVector3& direction, float length) {
    while (length > 0.0f) {
        SPRayQuery query;
        query.origin = from;
        query.direction = direction;
        query.distance = length;
        if (!level.Queries().CrossRay(query, false, false)) return {};
        const CPGameObject* hit = query.hitOwner ? query.hitOwner.Get() : query.hitObject.Get();
        if (!Goes(level, hit)) {
            std::ostringstream text;
            text << (hit ? hit->GetName() : std::string("?")) << " at (" << query.hitPoint.x << ", " << query.hitPoint.y
                 << ")";
            return text.str();
        }
        const float past = query.distance + 0.01f;
        from = from + direction * past;
        length -= past;
    }
    return {};
}

TEST_F(LevelTest, EveryCheckPointLiesOpenToTheWayTheCourseComesIn) {
    for (const char* name : {"level1", "level2", "level3"}) {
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
                    if (std::fabs(start.x) > level.Scene().Width() / 2.0f - kRim ||
                        std::fabs(start.y) > level.Scene().Depth() / 2.0f - kRim) {
                        continue;  // beyond the border: no car comes from there
                    }
                    const std::string met =
                        FirstStayingObject(level, start, direction, IntoFrame(start, direction, centre));
                    EXPECT_EQ(met, "") << "check point " << point.numberText << " from " << off * 180.0f / kPi
                                       << " degrees off the course, " << across << " across";
                }
            }
        }
    }
}

// A check point in the open (no gate of a pen within kPenReach of it) can be driven into from
// every side: from every point 12 units out within the border, the straight way to its frame meets
// nothing that stays. A car that drifts beside it is not held by a wall: in level3 a car in the
// mouth of the walled pass, 10 units from check point 1, pressed on the inside of the pass's wall.
constexpr float kPenReach = 9.0f;
constexpr int kRingPoints = 24;

bool InAPen(const CPLevel& level, const PVector3& centre) {
    for (const LevelList list : {LevelList::StageGate, LevelList::CheckPointGate}) {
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
    for (const char* name : {"level1", "level2", "level3"}) {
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
                if (std::fabs(start.x) > level.Scene().Width() / 2.0f - kRim ||
                    std::fabs(start.y) > level.Scene().Depth() / 2.0f - kRim) {
                    continue;
                }
                EXPECT_EQ(FirstStayingObject(level, start, direction, IntoFrame(start, direction, centre)), "")
                    << "check point " << point.numberText << " from (" << start.x << ", " << start.y << ")";
            }
        }
        EXPECT_GT(open, 0);
    }
}

}  // namespace
