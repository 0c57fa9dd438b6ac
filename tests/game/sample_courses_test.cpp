// The sample missions' levels as built: the first shots a player fires from the start, straight
// ahead, hit no tower (destroying one there opened a gate far up the road and drew the player into
// the finish pen).
#include <cmath>

#include "Render/PGameObject.h"
#include "game/PPlayerCar.h"
#include "level_fixture.h"
#include "math/PMatrix.h"
#include "math/PQuaternion.h"

namespace {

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

}  // namespace
