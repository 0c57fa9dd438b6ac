#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/PSmartPointer.h"
#include "math/PMath.h"
#include "platform/gfx/Light.h"

class CPCamera;
class CPGameObject;
class CPLevelBranch;
class CPMiniMap;
class CPPlayerCar;
class LevelStages;
class LevelStreaming;
struct SPLevelFile;
struct SPLevelRecord;
struct SPLevelRecordName;

// What a level file builds (LevelScene.cpp): the terrain's extent, its tiles and the fog border,
// the placed models (static ones in the level tree, dynamic ones parked in the streaming's cells,
// those of the stage and check-point lists filed with the stages), the check points, the spawn
// sources, the light and its shadow, the chase camera, the minimap, the player's car and the
// physics world's terrain. A scene that was not built has none of them and an extent of 10 × 10.
class LevelScene {
public:
    using Objects = std::vector<TPtr<CPGameObject>>;
    using SpawnSources = std::unordered_map<std::string, PVector3>;

    // The render layer of the placed models.
    static constexpr int32_t kModelLayer = 20;

    LevelScene();
    ~LevelScene();
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;

    // Reads the level file (Data\Levels\<name>.lvl) whole and checks it, then builds the scene
    // from it (Build); false, with a log line naming the file and the reason, when the file
    // cannot be read or is damaged: nothing of it is built then.
    bool Load(const std::string& levelName, LevelStreaming& streaming, LevelStages& stages);
    // Builds the scene of the level from its checked file, filing the dynamic objects with the
    // streaming and the listed ones and the check points with the stages.
    void Build(const std::string& levelName, const SPLevelFile& file, LevelStreaming& streaming, LevelStages& stages);

    // The terrain's extent along x and y.
    float Width() const { return m_width; }
    float Depth() const { return m_depth; }
    void SetExtent(float width, float depth);
    // The static objects; null before the build.
    const TPtr<CPLevelBranch>& Tree() const { return m_tree; }
    void SetTree(const TPtr<CPLevelBranch>& tree);
    // The level's own model, <level>.rdf; null when it could not be loaded.
    const TPtr<CPGameObject>& LevelObject() const { return m_levelObject; }
    // The player's car, a CPPlayerCar (kept as a scene object: code that only needs the scene
    // object, the physics world's benchmark for one, sets any object here).
    const TPtr<CPGameObject>& PlayerCar() const { return m_playerCar; }
    void SetPlayerCar(const TPtr<CPGameObject>& car);
    // The player's car as a CPPlayerCar, or null.
    CPPlayerCar* GetPlayerCar() const;
    const TPtr<CPCamera>& Camera() const { return m_camera; }
    const TPtr<CPMiniMap>& MiniMap() const { return m_miniMap; }
    const platform::gfx::Light& Light() const { return m_light; }
    // One position per spawn-source key.
    const SpawnSources& GetSpawnSources() const { return m_spawnSources; }
    void SetSpawnSources(SpawnSources sources);

private:
    void SetLight(const SPLevelFile& file);
    void PlaceRecords(const SPLevelFile& file, LevelStages& stages, Objects& statics, Objects& dynamics,
                      PVector3& carStart, PQuaternion& carRotation);
    void PlaceModel(const SPLevelRecord& record, const SPLevelRecordName& name, LevelStages& stages, Objects& statics,
                    Objects& dynamics);
    void LoadCheckPoint(const SPLevelRecord& record, const SPLevelRecordName& name, LevelStages& stages);
    void AddFogBorder(const std::string& levelName, Objects& statics) const;
    // Gives the physics world the terrain quad and starts it.
    void StartPhysics();
    void AddTerrainTiles(const std::string& levelName, int32_t columns, int32_t rows, Objects& statics) const;
    void CreateCar(const PVector3& start, const PQuaternion& rotation);

    float m_width = 10.0f;
    float m_depth = 10.0f;
    TPtr<CPLevelBranch> m_tree;
    TPtr<CPGameObject> m_levelObject;
    TPtr<CPGameObject> m_playerCar;
    TPtr<CPCamera> m_camera;
    TPtr<CPMiniMap> m_miniMap;
    platform::gfx::Light m_light{};
    SpawnSources m_spawnSources;
};
