#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "AI/IEnemyWorld.h"
#include "Render/ISceneGameRules.h"
#include "Render/PDeviceObject.h"
#include "core/PSmartPointer.h"
#include "core/Singleton.h"
#include "game/CameraShake.h"
#include "game/LevelQueries.h"
#include "game/LevelScene.h"
#include "game/LevelStages.h"
#include "game/LevelStreaming.h"
#include "physics/ICollisionHandler.h"
#include "math/PMath.h"

class CPBaseCamera;
class CPGameObject;
class CPPerspectiveCamera;
class IPTask;
class CPPlayerCar;
struct SPRayQuery;

// Where a level is in its life: loaded, running (its tasks in the kernel), stopped (awaiting its
// deletion; it does not start again).
enum class LevelState { Loaded, Running, Stopped };

// The current level: exists while a level is loaded, GetLevel returns null between levels. It
// runs the level and hands its parts to collaborators that each own their data:
//   LevelScene      what the level file builds (Load): terrain, tree, models, car, camera, light,
//                   minimap, spawn sources;
//   LevelStreaming  the dynamic objects, active near the car and parked in cells elsewhere;
//   LevelStages     the stages and check points with their gates, barriers, glass and targets;
//   LevelQueries    the segment tests and sphere and wedge queries, and the enemies they see.
// Load builds the scene and then the navigation grid (LevelNavGrid.cpp).
//
// While it exists the level is the scene objects' game rules (LevelTargetRules.cpp): its stage and
// check point decide which objects are targets, and a destroyed target pays its reward. It is also
// the physics world's collision handler (LevelCollisions.cpp) and the enemies' world.
//
// Start (LevelRun.cpp) puts the level into the kernel: the physics and AI tasks and two updaters,
// the light at priority 30 and Update at 500, which streams the dynamic objects, drives the car,
// the camera, the minimap and the listener, detects reached check points and hands what is in
// view to the renderer. While it runs, the chase camera is the view camera and the camera of the
// level's layers (layer 20's own camera is taken off it); the destructor gives both back.
//
// A level whose load failed (no car, camera, tree or minimap) is safe to start, update, stop and
// delete: what is missing is passed over.
class CPLevel : public IPDeviceObject,
                public ISceneGameRules,
                public ICollisionHandler,
                public IEnemyWorld,
                public TSingleton<CPLevel> {
public:
    // Stages and check points a level can have, numbered from 0.
    static constexpr int32_t kListCount = LevelStages::kListCount;
    // Objects farther than this from the player's car (in x or y) leave the world.
    static constexpr float kPlayerRange = LevelStreaming::kRange;
    // Task priorities of a running level.
    static constexpr int32_t kLightPriority = 30;
    static constexpr int32_t kAIPriority = 100;
    static constexpr int32_t kPhysicsPriority = 400;
    static constexpr int32_t kUpdatePriority = 500;
    static constexpr int32_t kObjectPriority = LevelStreaming::kObjectPriority;
    // The render layers of the shadows, of the level's objects (drawn with the identity world)
    // and of the placed models.
    static constexpr int32_t kShadowLayer = 16;
    static constexpr int32_t kObjectLayer = 17;
    static constexpr int32_t kModelLayer = LevelScene::kModelLayer;
    // Seconds of a level.
    static constexpr float kLevelTime = 600.0f;
    // The edge of a terrain tile: a parking cell's.
    static constexpr float kCellSize = LevelStreaming::kCellSize;
    // The edge of a navigation grid cell.
    static constexpr float kNavCellSize = 2.0f;
    using ObjectList = std::list<TPtr<CPGameObject>>;

    CPLevel();
    ~CPLevel() override;

    void OnLostDevice() override {}
    // The renderer dropped the frame's lights: the level light goes in again.
    void OnResetDevice() override { SubmitLight(); }
    std::string GetClassName() const { return "CPLevel"; }
    // The 3D listener at (0, 0, 5), standing still; where a deleted level that ran leaves it.
    void ResetListener();

    // Reads and builds the level; false, with a log line naming the file and the reason, when the
    // file cannot be read or is damaged: nothing of it is built then. The navigation grid is
    // built in every case.
    bool Load(const std::string& levelName);

    // The player's car, or null.
    CPPlayerCar* GetPlayerCar() const { return m_scene.GetPlayerCar(); }
    // What the level file built (LevelScene.h).
    LevelScene& Scene() { return m_scene; }
    const LevelScene& Scene() const { return m_scene; }

    // LevelRun.cpp. Starts a loaded level; false (logged) when it was started before.
    bool Start();
    // Stops a running level: effects, weapons and enemies cleared, the objects out of the world,
    // the tasks stopped and the parked objects let go. Nothing when it is not running.
    void Stop();
    LevelState GetState() const { return m_state; }
    // The priority-500 task: one frame of the running level.
    void Update();
    // The priority-30 task: hands the level light to the renderer (unless 30 are queued).
    void SubmitLight();
    // The dynamic objects, active near the car and parked elsewhere (LevelStreaming.h).
    LevelStreaming& Streaming() { return m_streaming; }
    const LevelStreaming& Streaming() const { return m_streaming; }

    // The segment tests and queries, and the enemies they see (LevelQueries.h).
    LevelQueries& Queries() { return m_queries; }
    const LevelQueries& Queries() const { return m_queries; }
    // A living enemy's model joins the level, and a dead one's leaves it.
    void AddEnemyObject(const TPtr<CPGameObject>& object) override { m_queries.AddEnemy(object); }
    void RemoveObject(const CPGameObject* object) override { m_queries.RemoveEnemy(object); }
    bool InCheckPointFrame(const PVector3& at, float margin, PVector3& centre) const override;
    // The enemies' view of the car.
    CPGameObject* GetPlayerObject() const override;
    // The segment test with the car and, when asked, the enemies (LevelQueries::CrossRay).
    bool CrossRay(SPRayQuery& query, bool withEnemies) override { return m_queries.CrossRay(query, true, withEnemies); }
    // The same without the car and always with the enemies (the player's shots).
    bool CrossRayNoPlayer(SPRayQuery& query) { return m_queries.CrossRay(query, false, true); }
    void QueryObjects(const PVector3& centre, float radius, Objects& out, bool skipPlayer, bool skipEnemies,
                      bool skipParked) const override {
        m_queries.QueryObjects(centre, radius, out, skipPlayer, skipEnemies, skipParked);
    }
    void CollectObjectsInWedge(const PVector3& line1, const PVector3& line2, Objects& out) const {
        m_queries.CollectObjectsInWedge(line1, line2, out);
    }
    // Passes the aim on to the car.
    void SetWeaponPos(const PVector3& aim, const TPtr<CPGameObject>& target);

    // Sizes the navigation grid to the terrain and blocks the cells a probe finds something in.
    void BuildNavGrid();
    // True when none of the cell's eight probe segments hits anything.
    bool IsCellOpen(int32_t row, int32_t column);

    // The stages and check points (LevelStages.h).
    LevelStages& Stages() { return m_stages; }
    const LevelStages& Stages() const { return m_stages; }
    // Shows the next check point (the script function ShowCheckPoint), with the minimap.
    void ShowNextCheckPoint();

    // The scene objects' game rules: the game data's damage multiplier; the current check point's
    // or stage's targets; a destroyed target leaves the lists (RemoveTarget) and pays its reward,
    // rounded up, into the money (announced to "gamemenu" by "change_money") and the score.
    // The stages decide the targets (LevelStages::IsCurrentTarget, RemoveTarget).
    float GetDamageFactor() const override;
    bool IsCurrentTarget(const CPGameObject& object, int32_t checkPoint) const override;
    void OnTargetDestroyed(CPGameObject& object, float reward) override;
    // LevelCollisions.cpp. The physics world's collision rules for the player's car: the body it
    // touches stops its hold, an enemy hit above speed 5 takes ram damage, a barrier touched near
    // the current check point asks for the "df" text.
    void OnCollision(const PhysicsCollisionInfo& info) override;
    // Asks the next level update to send "mission_text" with the text of the key "df" to the
    // script "gamemenu" (the player drove into a check point's barrier).
    void RequestDfText() { m_dfTextRequested = true; }
    bool IsDfTextRequested() const { return m_dfTextRequested; }

    // Seconds left; the scripts set them.
    float GetLevelTime() const { return m_levelTime; }
    void SetLevelTime(float seconds) { m_levelTime = seconds; }
    // The car's speed and heading as the last update measured them.
    float GetPlayerSpeed() const { return m_playerSpeed; }
    float GetPlayerHeading() const { return m_playerHeading; }
    // Sets the heading as if the last update had measured it (the tests set up one this way).
    void SetPlayerHeading(float heading) { m_playerHeading = heading; }
    // Whether the running level's two updaters exist (between Start and Stop).
    bool HasUpdaters() const { return m_updateTask || m_lightTask; }
    // The chase camera's shake (CameraShake.h): heavy blasts start it.
    CameraShake& Shake() { return m_shake; }
    const CameraShake& Shake() const { return m_shake; }

private:
    // LevelRun.cpp: the steps of Start, Stop and Update.
    void TakeOverCameras();
    void GiveBackCameras();
    void StartTasks();
    void SendStartCommands() const;
    // The car's flat forward direction (unit, z = 0); the last one when the car points up or down.
    PVector3 FlatForward(const CPGameObject& car);
    void UpdateListener(const CPGameObject& car, float frameDelta) const;
    void DrawObjects(const CPPerspectiveCamera& view) const;

    LevelScene m_scene;
    LevelStreaming m_streaming;
    LevelStages m_stages;
    LevelQueries m_queries{m_scene, m_streaming};
    LevelState m_state = LevelState::Loaded;
    // Seconds left.
    float m_levelTime = 0.0f;
    // The car's speed and its heading about z, radians (0: along +x), at the last update.
    float m_playerSpeed = 0.0f;
    float m_playerHeading = 0.0f;
    // Set by RequestDfText; the level update that shows the text clears it.
    bool m_dfTextRequested = false;
    // The running level's two updaters (null before Start and after Stop).
    TPtr<IPTask> m_updateTask;
    TPtr<IPTask> m_lightTask;
    CameraShake m_shake;
    // The flat forward direction of the last update.
    PVector3 m_lastFlatForward{0.0f, -1.0f, 0.0f};
    // What the level took over at Start: layer 20's camera and the view camera.
    TPtr<CPBaseCamera> m_savedLayerCamera;
    TPtr<CPPerspectiveCamera> m_savedViewCamera;
    bool m_camerasTaken = false;
};

// The level, null between levels.
inline CPLevel* GetLevel() { return CPLevel::Instance(); }
