/*
 * Reads a level file and builds its scene in a fixed order. First come the light and its shadow
 * matrix. Next the records set the car's start, file check points and listed models with the
 * stages, fill the spawn sources and place models: those with a positive mass go to the dynamic
 * list, all others to the static one. The fog border and one terrain tile per streaming cell join
 * the statics, which become the level tree. The physics terrain quad is added and the world
 * started before the car is made, and the dynamic models are parked with the streaming only after
 * the car exists.
 */
#include "game/LevelScene.h"

#include <cmath>

#include "AI/AI_Task.h"
#include "Render/PGameObject.h"
#include "Render/ShadowProjection.h"
#include "Render/PMaterialManager.h"
#include "Render/PObjectLoader.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "Render/PRenderObject.h"
#include "Render/VertexBounds.h"
#include "core/GeometryHelpers.h"
#include "core/PLog.h"
#include "core/DataFileReader.h"
#include "game/LevelFile.h"
#include "game/LevelRecordName.h"
#include "game/PCamera.h"
#include "game/LevelStages.h"
#include "game/LevelStreaming.h"
#include "game/PLevelBranch.h"
#include "game/PMiniMap.h"
#include "game/PPlayerCar.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "platform/Random.h"

namespace {

constexpr float kCameraZoom = -3.0f;
constexpr float kCameraDistance = 40.0f;
// The render layer of the level's own model (the placed models' is LevelScene::kModelLayer):
constexpr int32_t kLevelModelLayer = 0;
// Render layer used for the terrain tiles' material.
constexpr int32_t kTerrainLayer = 18;
// Height of the fog pieces above the z = 0 ground.
constexpr float kFogHeight = 0.2f;
// The car's start height: a Player record's own z is dropped and this one is used instead.
constexpr float kCarHeight = 2.5f;
// Collision classes: the player's car, barriers.
constexpr int32_t kCarClass = 2;
constexpr int32_t kBarrierClass = 3;

// Warnings about a level's optional models; the build goes on without them.
void Log(const std::string& levelName, const std::string& what) {
    GetLog()->Warn("Level %s: %s\n", levelName.c_str(), what.c_str());
}

// Reads and checks the whole level file; false with a log line when it cannot be read.
bool ReadLevel(const std::string& levelName, SPLevelFile& file) {
    // Backslash path with the .lvl suffix: level3 reads Data\Levels\level3.lvl.
    const std::string path = "Data\\Levels\\" + levelName + ".lvl";
    std::vector<uint8_t> bytes;
    std::string error;
    // A file that cannot be read and a file ReadLevelFile rejects share one warning; ReadLevelFile
    // fills error with its reason.
    if (!ReadDataFile(path, false, bytes)) {
        error = "the file cannot be read";
    } else if (ReadLevelFile(bytes.data(), bytes.size(), file, error)) {
        return true;
    }
    GetLog()->Warn("Level file %s not loaded: %s\n", path.c_str(), error.c_str());
    return false;
}

// Null when there is no object loader as well as when the model fails to load, so callers test
// only the returned pointer.
TPtr<CPGameObject> LoadModel(const std::string& name, int32_t layer) {
    CPObjectLoader* loader = GetObjectLoader();
    return loader ? loader->LoadObject(name, layer) : TPtr<CPGameObject>();
}

// Makes copies of one model loaded once: each copy equals a fresh load of it.
class ModelCopies {
public:
    ModelCopies(const std::string& levelName, const std::string& modelName)
        : m_model(LoadModel(modelName, LevelScene::kModelLayer)) {
        if (!m_model) Log(levelName, modelName + " cannot be loaded; it is left out");
    }

    explicit operator bool() const { return static_cast<bool>(m_model); }
    const TPtr<CPGameObject>& Model() const { return m_model; }

    // Needs a loaded model, so callers test the ModelCopies with operator bool first. After
    // CopyFrom, the collision flag and the parameter are also set from the model, so each copy
    // carries them.
    TPtr<CPGameObject> Make() const {
        TPtr<CPGameObject> copy(new CPGameObject(m_model->GetName()));
        copy->CopyFrom(m_model);
        copy->SetCollision(m_model->HasCollision());
        copy->SetParam(m_model->GetParam());
        return copy;
    }

private:
    TPtr<CPGameObject> m_model;
};

// UpdateTransform applies the new position and rotation, so the object is fully placed before it
// is stored anywhere.
void Place(CPGameObject& object, const PVector3& position, const PQuaternion& rotation) {
    object.SetPosition(position);
    object.SetRotation(rotation);
    object.UpdateTransform();
}

// A record's rotation as stored, or none when it is no quaternion to turn by: one of length below
// 1e-6 (all zero, say) has no direction, and one that is not a number would make a body or a
// matrix of nothing.
PQuaternion RecordRotation(const SPLevelRecord& record) {
    const PQuaternion& q = record.rotation;
    const bool finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    // A squared length of 1e-12 is a length of 1e-6; NaN or infinity in any part fails the finite
    // test and gives the identity.
    if (finite && QuaternionLengthSq(q) >= 1e-12f) return q;
    GetLog()->Warn("Level object \"%s\": its rotation (%g %g %g %g) is no rotation; it stands unturned\n",
                   record.name.c_str(), q.x, q.y, q.z, q.w);
    return QuaternionIdentity();
}

void SetBarrierClass(CPGameObject& object) {
    if (CPPhysicData* data = PhysicDataOf(object)) data->SetCollisionClass(kBarrierClass);
}

// The car's start when the file names none, by level.
PVector3 DefaultCarStart(const std::string& levelName) {
    // For example, level4 without a Player record starts at (-100, -100); any level not named here
    // starts at (100, 100).
    if (levelName == "level2" || levelName == "level4" || levelName == "level6") return {-100.0f, -100.0f, 0.0f};
    if (levelName == "level7" || levelName == "level8" || levelName == "level9") return {100.0f, -100.0f, 0.0f};
    return {100.0f, 100.0f, 0.0f};
}

// The light's direction from the stored 3 x 4 matrix: the point (0, 0, -1) minus the origin,
// both through the matrix, which is the negated third row.
PVector3 LightDirection(const SPLevelLight& light) {
    // With an identity rotation part (m[2] = m[6] = 0, m[10] = 1) the light points straight down,
    // (0, 0, -1).
    const std::array<float, 12>& m = light.matrix;
    return {-m[2], -m[6], -m[10]};
}

// A direction the planar shadow onto z = 0 can use: finite, not zero and not parallel to the
// ground.
bool UsableLightDirection(const PVector3& d) {
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && d.z != 0.0f;
}

}  // namespace

LevelScene::LevelScene() = default;
LevelScene::~LevelScene() = default;

bool LevelScene::Load(const std::string& levelName, LevelStreaming& streaming, LevelStages& stages) {
    // Set before the file is read, so the zoom changes even when Load returns false.
    CameraZoom = kCameraZoom;
    SPLevelFile file;
    const bool loaded = ReadLevel(levelName, file);
    if (loaded) Build(levelName, file, streaming, stages);
    return loaded;
}

void LevelScene::SetExtent(float width, float depth) {
    m_width = width;
    m_depth = depth;
}

void LevelScene::SetTree(const TPtr<CPLevelBranch>& tree) { m_tree = tree; }

void LevelScene::SetPlayerCar(const TPtr<CPGameObject>& car) { m_playerCar = car; }

CPPlayerCar* LevelScene::GetPlayerCar() const { return dynamic_cast<CPPlayerCar*>(m_playerCar.Get()); }

void LevelScene::SetSpawnSources(SpawnSources sources) { m_spawnSources = std::move(sources); }

void LevelScene::Build(const std::string& levelName, const SPLevelFile& file, LevelStreaming& streaming,
                       LevelStages& stages) {
    // Cleared first because PlaceRecords adds each spawn-source record to this map.
    m_spawnSources.clear();
    // Set before any model of the level is loaded.
    if (CPObjectLoader* loader = GetObjectLoader()) loader->SetVertexColour(0xFFFFFFFFu);
    m_camera = new CPCamera();
    m_camera->distance = kCameraDistance;
    m_camera->changed = true;
    // The file stores half extents: a halfWidth of 150 gives a width of 300.
    m_width = 2.0f * file.halfWidth;
    m_depth = 2.0f * file.halfDepth;
    m_miniMap = new CPMiniMap();
    m_miniMap->Load(levelName, m_width, m_depth);
    SetLight(file);

    Objects statics, dynamics;
    PVector3 carStart = DefaultCarStart(levelName);
    PQuaternion carRotation = QuaternionIdentity();
    PlaceRecords(file, stages, statics, dynamics, carStart, carRotation);
    AddFogBorder(levelName, statics);
    // Must come before AddTerrainTiles, which takes its column and row counts from the cells laid
    // out here.
    streaming.Layout(m_width, m_depth);

    // Loaded on layer 0, apart from the layer of the placed models.
    m_levelObject = LoadModel(levelName + ".rdf", kLevelModelLayer);
    if (!m_levelObject) Log(levelName, levelName + ".rdf cannot be loaded; the level has no model of its own");
    m_tree = new CPLevelBranch();
    m_camera->Update();
    // The terrain quad spans the width and depth set above.
    StartPhysics();
    AddTerrainTiles(levelName, streaming.CellsX(), streaming.CellsY(), statics);
    m_tree->SetObjects(statics);
    m_tree->Build(0);
    if (CPRender* render = GetRender(); render && render->GetRenderBlock())
        m_tree->ReserveBatches(*render->GetRenderBlock());
    if (AI_Task* ai = GetAITask()) ai->LoadTypes();
    CreateCar(carStart, carRotation);
    // Dynamic models are never put in the level tree; they go to the streaming only after the car
    // is made.
    for (const TPtr<CPGameObject>& object : dynamics) streaming.Park(object);
    if (CPPlayerCar* car = GetPlayerCar()) {
        car->SelectFirstWeapon();
        car->ApplyLoadout();
    }
}

void LevelScene::SetLight(const SPLevelFile& file) {
    m_light = {};
    m_light.type = platform::gfx::LightType::Directional;
    m_light.range = 10000.0f;
    PVector3 direction{0.0f, 0.0f, -1.0f};
    platform::gfx::ColorValue colour{1.0f, 1.0f, 1.0f, 1.0f};
    // Direction and colour both come from the file only when it has a light and that light's
    // direction is usable; otherwise the light is white and points straight down.
    if (file.lightCount > 0 && UsableLightDirection(LightDirection(file.light))) {
        direction = LightDirection(file.light);
        const uint32_t c = file.light.colour;
        // Bits 16 to 23, 8 to 15 and 0 to 7 give red, green and blue, each divided by 256:
        // 0x00FF8000 gives (0.996, 0.5, 0, 1).
        colour = {static_cast<float>((c >> 16) & 0xFF) / 256.0f, static_cast<float>((c >> 8) & 0xFF) / 256.0f,
                  static_cast<float>(c & 0xFF) / 256.0f, 1.0f};
    }
    m_light.direction = direction;
    m_light.diffuse = colour;
    m_light.specular = colour;
    // A w of 0 makes the light directional; the plane (0, 0, -1, 0) is the ground, z = 0.
    g_shadowProjection = MatrixShadow({direction.x, direction.y, direction.z, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f});
}

void LevelScene::PlaceRecords(const SPLevelFile& file, LevelStages& stages, Objects& statics, Objects& dynamics,
                              PVector3& carStart, PQuaternion& carRotation) {
    for (const SPLevelRecord& record : file.records) {
        const SPLevelRecordName name = ClassifyLevelRecord(record.name);
        switch (name.kind) {
            case LevelRecordKind::Player:
                // The record's z is dropped: CreateCar places the car at kCarHeight.
                carStart = {record.position.x, record.position.y, 0.0f};
                carRotation = RecordRotation(record);
                break;
            case LevelRecordKind::CheckPoint: LoadCheckPoint(record, name, stages); break;
            // Keyed by the record's model name, so a later record with the same key replaces the
            // earlier position.
            case LevelRecordKind::SpawnSource: m_spawnSources[name.model] = record.position; break;
            case LevelRecordKind::Model: PlaceModel(record, name, stages, statics, dynamics); break;
        }
    }
}

void LevelScene::PlaceModel(const SPLevelRecord& record, const SPLevelRecordName& name, LevelStages& stages,
                            Objects& statics, Objects& dynamics) {
    // A record that is in no list is still loaded and placed; it only gets a warning.
    if (!name.error.empty()) {
        GetLog()->Warn("Level object %s is in no list: %s\n", record.name.c_str(), name.error.c_str());
    }
    const TPtr<CPGameObject> object = LoadModel(name.model + ".rdf", kModelLayer);
    if (!object) return;
    // The stored rotation is conjugated, which inverts it for a unit quaternion, before use; check
    // points are placed the same way.
    Place(*object, record.position, QuaternionConjugate(RecordRotation(record)));
    if (object->GetKind() == CPGameObject::kAnimated) {
        SPAnimationRequest idle;
        idle.name = "idle";
        // A random start and a speed of 0.8 plus 0.4 times RandUnit (a RandUnit of 0.5 gives 1.0),
        // so copies of one model do not move in step.
        idle.startOffset = platform::RandUnit();
        idle.speed = 0.8f + 0.4f * platform::RandUnit();
        object->PlayAnimation(idle, false);
    }
    // Models whose name starts with glass_ collide as barriers, whatever list they are in.
    if (name.model.compare(0, 6, "glass_") == 0) SetBarrierClass(*object);
    // A body with a positive mass makes the object dynamic; no body, or a mass of 0, makes it
    // static.
    CPPhysicData* physics = PhysicDataOf(*object);
    (physics && physics->mass > 0.0f ? dynamics : statics).push_back(object);

    switch (name.list) {
        case LevelList::None:
        case LevelList::StageTarget: break;
        case LevelList::StageGate:
        case LevelList::CheckPointGate: SetBarrierClass(*object); break;
        // Check-point glass starts out of the world with its glass child hidden; the stages bring
        // it in when its check point is reached.
        case LevelList::CheckPointGlass:
            SetBarrierClass(*object);
            if (const TPtr<CPGameObject> glass = object->GetChild("glass")) glass->SetEnabled(false);
            LevelStages::RemoveFromWorld(*object);
            break;
        case LevelList::CheckPointBarrier:
            SetBarrierClass(*object);
            // Barrier number 0 stays in the world from the start; later barriers wait, disabled
            // and out of the world, until the stages bring them in.
            if (name.number != 0) {
                object->SetEnabled(false);
                LevelStages::RemoveFromWorld(*object);
            }
            break;
        case LevelList::CheckPointTarget: object->SetCheckPoint(name.number); break;
    }
    // Every listed object, after its list-specific step above, is filed with the stages under its
    // list index.
    if (name.list != LevelList::None) stages.Add(name.list, name.listIndex, object);
}

void LevelScene::LoadCheckPoint(const SPLevelRecord& record, const SPLevelRecordName& name, LevelStages& stages) {
    const TPtr<CPGameObject> object = LoadModel(name.model + ".rdf", kModelLayer);
    if (!object) return;
    // Hidden at load; the stages show it once it becomes the current check point.
    object->SetVisible(false);
    Place(*object, record.position, QuaternionConjugate(RecordRotation(record)));
    // Filed in record order, which is the order in which the stages walk the check points.
    stages.AddCheckPoint({name.numberText, name.checkPointNumber, object});
}

// The fog border: corners and edge pieces along the terrain's rim, turned about z.
void LevelScene::AddFogBorder(const std::string& levelName, Objects& statics) const {
    const float hw = m_width * 0.5f;
    const float hd = m_depth * 0.5f;
    // Each piece is a fresh copy, placed at fog height, turned about z by angle and kept as a
    // static.
    auto add = [&](const ModelCopies& model, float x, float y, float angle) {
        const TPtr<CPGameObject> piece = model.Make();
        Place(*piece, {x, y, kFogHeight}, QuaternionRotationYawPitchRoll(0.0f, 0.0f, angle));
        statics.push_back(piece);
    };
    const ModelCopies corner(levelName, "fogu.rdf");
    if (corner) {
        add(corner, 5.0f - hw, 5.0f - hd, 0.0f);
        add(corner, hw - 5.0f, 5.0f - hd, kPi / 2.0f);
        add(corner, hw - 5.0f, hd - 5.0f, kPi);
        add(corner, 5.0f - hw, hd - 5.0f, 3.0f * kPi / 2.0f);
    }
    const ModelCopies edge(levelName, "fog.rdf");
    if (!edge) return;
    // Corners sit 5 in from each corner; edge pieces start 25 in and step by 10. With a width of
    // 100, hw is 50, the corners are at x = ±45 and the bound (100 - 40) * 0.1 - 0.1 = 5.9 gives i
    // = 0 to 5, so pieces stand at x = -25, -15, ..., 25 on both edges. A width of 40 or less
    // gives no edge pieces.
    for (int32_t i = 0; static_cast<float>(i) < (m_width - 40.0f) * 0.1f - 0.1f; ++i) {
        const float x = 25.0f - hw + 10.0f * static_cast<float>(i);
        add(edge, x, hd - 5.0f, 3.0f * kPi / 2.0f);
        add(edge, x, 5.0f - hd, kPi / 2.0f);
    }
    for (int32_t i = 0; static_cast<float>(i) < (m_depth - 40.0f) * 0.1f - 0.1f; ++i) {
        const float y = 25.0f - hd + 10.0f * static_cast<float>(i);
        add(edge, hw - 5.0f, y, kPi);
        add(edge, 5.0f - hw, y, 0.0f);
    }
}

// The physics world's terrain is one quad over the whole level; Init builds it.
void LevelScene::StartPhysics() {
    // Without a physics world no terrain quad is built and the world is not started.
    CPPhysics* physics = GetPhysics();
    if (!physics) return;
    const float hw = m_width * 0.5f;
    const float hd = m_depth * 0.5f;
    TPtr<CPGameObject> terrain(new CPGameObject("terrain"));
    TPtr<CPRenderObject> quad(new CPRenderObject(terrain.Get()));
    std::vector<SPVertex> vertices(4, SPVertex{});
    vertices[0].position = {-hw, -hd, 0.0f};
    vertices[1].position = {hw, -hd, 0.0f};
    vertices[2].position = {hw, hd, 0.0f};
    vertices[3].position = {-hw, hd, 0.0f};
    // Two triangles, 0-1-2 and 0-2-3, wound counter-clockwise as seen from +z.
    quad->SetGeometry(std::move(vertices), std::vector<uint16_t>{0, 1, 2, 0, 2, 3});
    terrain->SetAttachment(CPGameObject::kMesh, quad);
    terrain->UpdateTransform();
    physics->AddTerrainObject(quad);
    // Init comes only after the terrain object has been added.
    physics->Init();
}

// Terrain tiles of LevelStreaming::kCellSize, copies of land.rdf with the terrain material, their first texture
// coordinates spanning the whole terrain.
void LevelScene::AddTerrainTiles(const std::string& levelName, int32_t columns, int32_t rows, Objects& statics) const {
    const ModelCopies land(levelName, "land.rdf");
    if (!land) return;
    // Each tile's mesh is taken from the root attachment and cast to CPRenderObject below, so a
    // root without a mesh ends the tiles here.
    if (land.Model()->GetKind() != CPGameObject::kMesh || !land.Model()->GetAttachment()) {
        Log(levelName, "land.rdf has no mesh at its root; the level has no terrain tiles");
        return;
    }
    TPtr<CPMaterial> material;
    if (CPMaterialManager* materials = GetMaterialManager()) {
        const std::string folder = levelName + "\\";
        material = materials->GetMaterial(kTerrainLayer, "land.fx",
                                          {folder + "color.dds", folder + "detail1.dds", folder + "detail2.dds"});
    }
    // Levels 9 and 10 keep the model's own coordinates for the second texture set; the others use
    // a random quarter of it.
    const bool ownDetail = levelName == "level9" || levelName == "level10";
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // Tiles start 5 in from the low corner and step by one cell, one tile per streaming
            // cell.
            const float x = 5.0f - m_width * 0.5f + LevelStreaming::kCellSize * static_cast<float>(column);
            const float y = 5.0f - m_depth * 0.5f + LevelStreaming::kCellSize * static_cast<float>(row);
            const TPtr<CPGameObject> tile = land.Make();
            auto* mesh = static_cast<CPRenderObject*>(tile->GetAttachment().Get());
            mesh->SetMaterial(material);
            mesh->SetType(CPRenderObject::Dynamic);
            // The physics ground is the single quad from StartPhysics, not these tiles.
            tile->SetBodyBinding(nullptr);
            tile->SetScript(nullptr);
            // Each of ou and ov is 0 or 0.5, chosen once per tile, which picks one of four
            // quarters of the detail texture.
            const float ou = platform::RandUnit() > 0.5f ? 0.5f : 0.0f;
            const float ov = platform::RandUnit() > 0.5f ? 0.5f : 0.0f;
            for (SPVertex& vertex : mesh->GetVertices()) {
                const PVector2 uv = vertex.tex0;
                vertex.tex1 = ownDetail ? uv : PVector2{uv.x * 0.5f + ou, uv.y * 0.5f + ov};
                // World x from -w/2 to w/2 maps to u from 0 to 1, and v is flipped: with a width
                // of 100, a vertex at world x -50 gets u = 0 and one at 50 gets u = 1.
                vertex.tex0 = {(m_width * 0.5f + vertex.position.x + x) / m_width,
                               1.0f - (m_depth * 0.5f + vertex.position.y + y) / m_depth};
            }
            // The world copy is refreshed after the edits so that both vertex sets agree.
            mesh->GetWorldVertices() = mesh->GetVertices();
            // The tile's box is its mesh's, so that the view culls tiles by what they show.
            SPVertexBounds bounds;
            for (const SPVertex& vertex : mesh->GetVertices()) bounds.Add(vertex.position);
            tile->SetObb(bounds.Box());
            // Placed only after the box has been taken from the local positions.
            Place(*tile, {x, y, 0.0f}, QuaternionIdentity());
            statics.push_back(tile);
        }
    }
}

void LevelScene::CreateCar(const PVector3& start, const PQuaternion& rotation) {
    const TPtr<CPGameObject> jeep = LoadModel("jeep.rdf", kModelLayer);
    if (!jeep) {
        GetLog()->Warn("Level: jeep.rdf cannot be loaded; the level has no car\n");
        return;
    }
    TPtr<CPPlayerCar> car(new CPPlayerCar());
    // The car is a new CPPlayerCar given the jeep's contents, not the loaded object itself.
    car->CopyFrom(jeep);
    Place(*car, {start.x, start.y, kCarHeight}, rotation);
    // The heading comes from the car's forward, its local -y. An identity rotation gives a forward
    // of (0, -1, 0), acos(0) = π/2, and y < 0 turns that into -π/2.
    const PVector3 forward = Vec3TransformNormal({0.0f, -1.0f, 0.0f}, MatrixRotationQuaternion(rotation));
    const float heading = ClampedAcos(forward.x);
    m_camera->SetHeading(forward.y < 0.0f ? -heading : heading);
    m_playerCar = car;
    CPPhysics* physics = GetPhysics();
    // Without a physics world the car exists but is not handed to physics.
    if (!physics) return;
    physics->TrackObject(car);
    physics->AddObject(car, true);
    physics->CreateCar(car);
    if (CPPhysicData* data = PhysicDataOf(*car)) data->SetBodyCollisionClass(kCarClass);
}
