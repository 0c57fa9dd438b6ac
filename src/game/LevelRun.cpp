// The running level: its start, its per-frame update (the dynamic objects stream in LevelStreaming),
// and its stop.
#include <cmath>
#include <cstdio>

#include "AI/AI_Task.h"
#include "Render/PGameObject.h"
#include "Render/ShadowProjection.h"
#include "Render/PParticlesManager.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "Render/ViewCamera.h"
#include "core/GeometryHelpers.h"
#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "core/PLog.h"
#include "core/PObjUpdater.h"
#include "game/PCamera.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "game/PLevelBranch.h"
#include "game/PMiniMap.h"
#include "game/PPlayerCar.h"
#include "physics/PCar.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "script/PScriptManager.h"
#include "Sound/NAudio.h"
#include "weapons/PWeaponsSystem.h"

namespace {

// The camera follows a point this high above the car's ground position.
constexpr float kFollowHeight = 0.1f;
// UpdateListener moves the audio listener to the car at most once per this many seconds.
constexpr float kListenerPeriod = 0.2f;
// At the start, the time bonus appears this far off the car in x and y.
constexpr PVector3 kTimeBonusOffset{10.0f, 10.0f, 0.0f};
constexpr PVector3 kUp{0.0f, 0.0f, 1.0f};

// Time since the listener last followed the car; it runs on across levels.
float g_listenerTimer = 0.0f;

// The command is dropped when there is no script manager.
void SendByName(const char* script, const char* command, const std::string& params) {
    if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByName(script, command, params);
}

void Spawn(const char* name, const PVector3& position, const PVector3& direction) {
    if (CPWeaponsSystem* weapons = GetWeaponsSystem())
        weapons->Spawn(name, position, direction, -1.0f, nullptr, nullptr, false);
}

void ClearParticles() {
    if (CPParticlesManager* particles = GetParticlesManager()) particles->Clear();
}

// An object and its second pass with the renderer's overlay material.
void DrawWithOverlay(CPRenderBlock& block, const TPtr<CPMaterial>& overlay, const TPtr<CPGameObject>& object) {
    block.AddObjectTree(object);
    // The second pass is drawn only when the renderer has an overlay material.
    if (overlay) block.AddObjectTreeWithMaterial(overlay, object);
}

}  // namespace

void CPLevel::ResetListener() {
    // Puts the listener back at the fixed point (0, 0, 5).
    if (CNAudio* audio = GetAudio()) audio->SetListenerPosition({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f});
}

bool CPLevel::Start() {
    // Start works only from Loaded, so a second call logs and returns false without starting
    // anything again.
    if (m_state != LevelState::Loaded) {
        GetLog()->Print(0, "Level: a level starts once; this one was started before\n");
        return false;
    }
    m_state = LevelState::Running;
    // The level's clock starts now: the load is no play.
    g_frameDelta = 0.0f;
    if (CPGlobalTimer* timer = GetGlobalTimer()) timer->MeasureFromNow();
    if (AI_Task* ai = GetAITask()) ai->SetPriority(kAIPriority);
    CPKernel* kernel = GetKernel();
    // The physics task joins the kernel only when both physics and the kernel exist.
    if (CPPhysics* physics = GetPhysics(); physics && kernel) {
        physics->SetPriority(kPhysicsPriority);
        kernel->AddTask(TPtr<IPTask>(physics));
    }
    TakeOverCameras();
    StartTasks();
    if (CPWeaponsSystem* weapons = GetWeaponsSystem()) weapons->FillPools();
    if (m_scene.PlayerCar()) m_scene.PlayerCar()->Activate(kObjectPriority);
    if (m_scene.LevelObject()) m_scene.LevelObject()->Activate(kObjectPriority);
    m_stages.ShowFirst(m_scene.MiniMap().Get());
    // Update subtracts each frame's delta from this time.
    m_levelTime = kLevelTime;
    if (m_scene.PlayerCar()) Spawn("time_bonus", m_scene.PlayerCar()->GetPosition() + kTimeBonusOffset, kUp);
    SendStartCommands();
    return true;
}

// The chase camera becomes the camera of the shadow layer and of the layers after it, and the
// view camera; layer 20's own camera would win over it there, so it is taken off.
void CPLevel::TakeOverCameras() {
    CPRender* render = GetRender();
    if (!m_scene.Camera() || !render) return;
    m_scene.Camera()->Activate(kShadowLayer);
    render->SetLayerWorldMatrix(MatrixIdentity(), kObjectLayer);
    render->SetLayerWorldMatrix(g_shadowProjection, kShadowLayer);
    // These saved cameras are what GiveBackCameras restores.
    m_savedLayerCamera = render->GetLayerCamera(kModelLayer);
    m_savedViewCamera = GetPublishedViewCamera();
    render->SetLayerCamera(kModelLayer, nullptr);
    SetViewCamera(m_scene.Camera()->GetRenderCamera());
    // The flag lets GiveBackCameras restore the cameras once, and only after they were taken.
    m_camerasTaken = true;
}

void CPLevel::GiveBackCameras() {
    if (!m_camerasTaken) return;
    // The flag is cleared first, so a repeated call returns at once.
    m_camerasTaken = false;
    if (CPRender* render = GetRender()) {
        render->SetLayerCamera(kShadowLayer, nullptr);
        render->SetLayerCamera(kModelLayer, m_savedLayerCamera);
    }
    SetViewCamera(m_savedViewCamera);
    m_savedLayerCamera = nullptr;
    m_savedViewCamera = nullptr;
}

void CPLevel::StartTasks() {
    CPKernel* kernel = GetKernel();
    // Both tasks are created even without a kernel, so Stop can always call Stop on them.
    m_lightTask = new CPObjUpdater(this, &CPLevel::SubmitLight, 1);
    m_lightTask->SetPriority(kLightPriority);
    m_updateTask = new CPObjUpdater(this, &CPLevel::Update, 1);
    m_updateTask->SetPriority(kUpdatePriority);
    if (!kernel) return;
    kernel->AddTask(m_lightTask);
    kernel->AddTask(m_updateTask);
    if (AI_Task* ai = GetAITask()) kernel->AddTask(TPtr<IPTask>(ai));
}

void CPLevel::SendStartCommands() const {
    const CPGameData* data = GetGameData();
    if (!data) return;
    // snprintf cuts the text at 127 characters plus the terminator.
    char text[128];
    std::snprintf(text, sizeof(text), "%f", data->money);
    SendByName("gamemenu", "set_money", text);
    SendByName("gamemenu", "init_game_interface", "");
    const std::string& engine = data->committedSetup.engine;
    // Without a committed engine no car parameters are sent.
    if (engine.empty()) return;
    if (const SPEngineInfo* info = data->FindEngineInfo(engine)) {
        std::snprintf(text, sizeof(text), "%f,%f,%f", info->carParams[0], info->carParams[1], info->carParams[2]);
        SendByName("jeep", "set_car_params", text);
    }
}

void CPLevel::Stop() {
    // Stop works only from Running; later calls do nothing.
    if (m_state != LevelState::Running) return;
    m_state = LevelState::Stopped;
    // Particles are cleared here, and again at the end after the objects and tasks are gone.
    ClearParticles();
    if (CPWeaponsSystem* weapons = GetWeaponsSystem()) weapons->Clear();
    if (m_scene.LevelObject()) m_scene.LevelObject()->Deactivate();
    m_streaming.ClearActive();
    if (m_scene.PlayerCar()) m_scene.PlayerCar()->Deactivate();
    if (AI_Task* ai = GetAITask()) {
        ai->StopLevel();
        ai->Stop();
    }
    if (CPPhysics* physics = GetPhysics()) physics->Stop();
    if (m_scene.Tree()) m_scene.Tree()->RemoveObjectsFromWorld();
    // The tasks are stopped before the level drops its pointers to them.
    m_updateTask->Stop();
    m_lightTask->Stop();
    m_lightTask = nullptr;
    m_updateTask = nullptr;
    m_streaming.ClearParked();
    ClearParticles();
}

void CPLevel::SubmitLight() {
    if (CPRender* render = GetRender()) render->AddLight(m_scene.Light());
}

void CPLevel::Update() {
    const float dt = g_frameDelta;
    // Collisions only raise this flag, and it is cleared when read. Any number of barrier hits
    // before this point send the "df" text once.
    if (m_dfTextRequested) {
        m_dfTextRequested = false;
        if (const CPGameData* data = GetGameData()) SendByName("gamemenu", "mission_text", data->GetText("df"));
    }
    m_shake.Update(dt);
    // The level time is not clamped and can go below zero.
    m_levelTime -= dt;
    if (m_scene.PlayerCar()) m_streaming.Follow(m_scene.PlayerCar()->GetPosition());
    CPPlayerCar* car = GetPlayerCar();
    // Without a player car the rest of the frame (camera, AI, drawing) is skipped.
    if (!car) return;
    car->Update();
    const PVector3 position = car->GetPosition();
    if (m_scene.Tree()) m_scene.Tree()->UpdateActive(position.x, position.y, kPlayerRange);
    if (m_scene.Camera()) {
        m_scene.Camera()->position = {position.x, position.y, kFollowHeight};
        m_scene.Camera()->changed = true;
    }
    UpdateListener(*car, dt);
    const PVector3 flat = FlatForward(*car);
    m_stages.TestReached(*car, m_scene.MiniMap().Get());
    // This is the signed angle of the flat forward from +x. For example, (0, -1) gives -acos(0) =
    // -pi/2.
    const float heading = flat.y < 0.0f ? -ClampedAcos(flat.x) : ClampedAcos(flat.x);
    const TPtr<CPCar> model = CarOf(*car);
    m_playerSpeed = model ? model->speed : 0.0f;
    if (AI_Task* ai = GetAITask()) {
        // The speed is passed negated when the throttle is zero or forward, and as it is when
        // reversing.
        ai->UpdateTargetVehicle(*car, flat, car->throttle >= 0.0f ? -m_playerSpeed : m_playerSpeed);
        // The drive way is forward, backward or zero, following the sign of the throttle.
        ai->SetDriveWay(car->throttle > 0.0f ? flat : car->throttle < 0.0f ? -flat : PVector3{0.0f, 0.0f, 0.0f});
    }
    m_playerHeading = heading;
    if (!m_scene.Camera()) return;
    m_scene.Camera()->targetHeading = WrapAngle(heading);
    m_scene.Camera()->changed = true;
    m_scene.Camera()->offsetX = m_shake.Offset();
    m_scene.Camera()->Update();
    m_stages.FollowView(dt);
    // The mini-map is updated, like it is drawn, only while CameraZoom is below zero.
    if (m_scene.MiniMap() && CameraZoom < 0.0f) m_scene.MiniMap()->Update(position, heading, m_scene.Camera()->heading);
    DrawObjects(*m_scene.Camera()->GetRenderCamera());
}

PVector3 CPLevel::FlatForward(const CPGameObject& car) {
    // The car's forward is its local -y axis, turned by its rotation.
    const PVector3 forward = Vec3TransformNormal({0.0f, -1.0f, 0.0f}, MatrixRotationQuaternion(car.GetRotation()));
    const float length = std::sqrt(forward.x * forward.x + forward.y * forward.y);
    // A forward that is nearly vertical or not finite keeps the last flat direction. For example,
    // (0, 0, -1) has flat length 0, so the previous result is returned.
    if (std::isfinite(length) && length > 1e-6f) m_lastFlatForward = {forward.x / length, forward.y / length, 0.0f};
    return m_lastFlatForward;
}

void CPLevel::UpdateListener(const CPGameObject& car, float frameDelta) const {
    g_listenerTimer += frameDelta;
    // The timer is reset to zero instead of reduced by the period, so any time over the period is
    // dropped.
    if (g_listenerTimer < kListenerPeriod) return;
    g_listenerTimer = 0.0f;
    if (CNAudio* audio = GetAudio()) audio->SetListenerPosition(car.GetPosition(), {0.0f, 0.0f, 0.0f});
}

void CPLevel::DrawObjects(const CPPerspectiveCamera& view) const {
    CPRender* render = GetRender();
    const TPtr<CPRenderBlock> block = render ? render->GetRenderBlock() : nullptr;
    if (!block) return;
    const TPtr<CPMaterial> overlay = render->GetShadowMaterial();
    // The current check point is drawn only when its bounds meet the view.
    if (const TPtr<CPGameObject>& checkPoint = m_stages.CurrentCheckPoint()) {
        const CPBoundingBox bounds = LevelTreeBounds(*checkPoint);
        if (view.TestBox(bounds.min, bounds.max)) {
            block->AddObjectTree(checkPoint);
            if (overlay) block->AddObjectTreeWithMaterial(overlay, checkPoint);
        }
    }
    if (m_scene.MiniMap() && CameraZoom < 0.0f) {
        if (const TPtr<CPGameObject> marker = m_scene.MiniMap()->GetMarkerModel()) block->AddObjectTree(marker);
        if (const TPtr<CPGameObject> build = m_scene.MiniMap()->GetBuildObject()) block->AddObjectTree(build);
        block->AddRenderObject(m_scene.MiniMap());
    }
    // Active objects and then enemies are culled by their bounding boxes before they are drawn.
    for (const ObjectList* list : {&m_streaming.Active(), &m_queries.Enemies()}) {
        for (const TPtr<CPGameObject>& object : *list) {
            const CPBoundingBox bounds = LevelTreeBounds(*object);
            if (view.TestBox(bounds.min, bounds.max)) DrawWithOverlay(*block, overlay, object);
        }
    }
    // The player car is drawn every frame without a view test.
    DrawWithOverlay(*block, overlay, m_scene.PlayerCar());
    if (m_scene.Tree()) m_scene.Tree()->CollectVisible(view);
}
