#include "game/PLevel.h"

#include <algorithm>
#include <cmath>

#include "AI/AI_Task.h"
#include "Render/PGameObject.h"
#include "game/PCamera.h"
#include "game/PLevelBranch.h"
#include "game/PMiniMap.h"
#include "game/PPlayerCar.h"
#include "physics/PPhysics.h"

CPLevel::CPLevel() : nextCheckPoint(checkPoints.end()) {
    ISceneGameRules::Install(this);
    ICollisionHandler::Install(this);
    IEnemyWorld::Install(this);
}

// A running level is stopped first; the cameras it took over go back, the listener leaves the
// car's last place, and the physics world forgets the level's bodies and terrain. Enemies a
// script added before the level ran, or after it stopped, leave with it too.
CPLevel::~CPLevel() {
    Stop();
    if (AI_Task* ai = GetAITask()) ai->StopLevel();
    if (state == LevelState::Stopped) ResetListener();
    GiveBackCameras();
    // A loaded level that never ran built the world's terrain and bodies; a stopped one has
    // emptied the world already.
    CPPhysics* physics = GetPhysics();
    if (physics && state == LevelState::Loaded && tree) physics->Clear();
    IEnemyWorld::Uninstall(this);
    ICollisionHandler::Uninstall(this);
    ISceneGameRules::Uninstall(this);
}

CPPlayerCar* CPLevel::GetPlayerCar() const { return dynamic_cast<CPPlayerCar*>(playerCar.Get()); }

void CPLevel::AddEnemyObject(const TPtr<CPGameObject>& object) { enemyObjects.push_back(object); }

void CPLevel::RemoveObject(const CPGameObject* object) {
    const auto found = std::find(enemyObjects.begin(), enemyObjects.end(), object);
    if (found != enemyObjects.end()) enemyObjects.erase(found);
}

const CPLevel::ObjectList* CPLevel::ListAt(const ObjectLists& lists, int32_t index) {
    if (index < 0 || index >= kListCount) return nullptr;
    return &lists[static_cast<size_t>(index)];
}

bool CPLevel::IsStageTarget(const CPGameObject* object) const {
    const ObjectList* targets = ListAt(stageTargetObjects, stageIndex);
    return targets && std::find(targets->begin(), targets->end(), object) != targets->end();
}

bool CPLevel::EraseTarget(ObjectList& list, const CPGameObject* object) {
    const auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end()) return false;
    list.erase(found);
    return list.empty();
}

void CPLevel::RemoveTarget(const CPGameObject* object) {
    if (ListAt(stageTargetObjects, stageIndex) && EraseTarget(stageTargetObjects[stageIndex], object)) {
        OpenStage();
    }
    if (ListAt(checkPointTargetObjects, checkPointIndex) &&
        EraseTarget(checkPointTargetObjects[checkPointIndex], object)) {
        ClearCheckPointBarrier();
    }
}
