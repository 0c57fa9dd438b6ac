#include "game/PLevel.h"

#include <algorithm>
#include <cmath>

#include "AI/AI_Task.h"
#include "Render/PGameObject.h"
#include "game/CheckPointFrame.h"
#include "game/PCamera.h"
#include "game/PLevelBranch.h"
#include "game/PMiniMap.h"
#include "game/PPlayerCar.h"
#include "physics/PPhysics.h"

CPLevel::CPLevel() {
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
    if (m_state == LevelState::Stopped) ResetListener();
    GiveBackCameras();
    // A loaded level that never ran built the world's terrain and bodies; a stopped one has
    // emptied the world already.
    CPPhysics* physics = GetPhysics();
    if (physics && m_state == LevelState::Loaded && m_scene.Tree()) physics->Clear();
    IEnemyWorld::Uninstall(this);
    ICollisionHandler::Uninstall(this);
    ISceneGameRules::Uninstall(this);
}

bool CPLevel::Load(const std::string& levelName) {
    const bool loaded = m_scene.Load(levelName, m_streaming, m_stages);
    m_stages.SetViewer(m_scene.PlayerCar(), m_scene.Camera());
    BuildNavGrid();
    return loaded;
}

CPGameObject* CPLevel::GetPlayerObject() const { return m_scene.PlayerCar().Get(); }

bool CPLevel::InCheckPointFrame(const PVector3& at, float margin, PVector3& centre) const {
    const CPGameObject* checkPoint = m_stages.CurrentCheckPoint().Get();
    if (!checkPoint) return false;
    centre = checkPoint->GetPosition();
    return IsNearCheckPointFrame(at, margin, *checkPoint);
}

void CPLevel::ShowNextCheckPoint() { m_stages.ShowNext(m_scene.MiniMap().Get()); }

void CPLevel::SetWeaponPos(const PVector3& aim, const TPtr<CPGameObject>& target) {
    if (CPPlayerCar* car = GetPlayerCar()) car->SetWeaponPos(aim, target);
}
