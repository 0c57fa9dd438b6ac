/*
 * Reads the enemy kinds once and builds one model-less prototype per kind, then turns spawn
 * requests into live enemies copied from those prototypes and handed to the manager. Each spawn
 * raises its kind's live count (and the walker count) and requests the kind's looping sound;
 * OnEnemyRemoved undoes both and stops the sound with the last enemy of the kind. LoadTypes has to
 * run before AddEnemy, or no prototype is found. UpdateTargetVehicle copies the player's car into
 * the vehicle the enemies steer at.
 */
#include "AI/AI_Task.h"

#include <algorithm>
#include <utility>

#include "AI/AIManager.h"
#include "AI/AI_Entity.h"
#include "AI/SimpleVehicle.h"
#include "Render/PGameObject.h"
#include "Sound/NAudio.h"
#include "core/PGlobalTimer.h"
#include "core/PLog.h"
#include "core/DataFileReader.h"

namespace {

constexpr char kTypesPath[] = "Data\\ai.dat";
constexpr char kKindFolder[] = "Data\\Ai\\";
// Prototypes stand a little above their standing height.
constexpr float kPrototypeLift = 0.3f;
// Room for the objects around one enemy, so a crowd of them does not grow the list mid-level.
constexpr size_t kScratchObjectRoom = 256;

}  // namespace

// The manager and the target vehicle exist from construction, so Update and TargetVehicle can use
// them without null checks.
AI_Task::AI_Task() : manager(std::make_unique<CPAIManager>()), targetVehicle(new SimpleVehicle) {
    scratchObjects.reserve(kScratchObjectRoom);
}

AI_Task::~AI_Task() = default;

void AI_Task::Update() {
    // While the timer is stopped the enemies get no update at all, so none of their clocks
    // advance.
    if (IsGameTimerStopped()) return;
    manager->Update(g_frameDelta);
}

bool AI_Task::IsEnemy(const AI_Entity* entity) const { return entity && manager->ContainsEntity(entity); }

bool AI_Task::IsWalkerKind(const std::string& kind) {
    return kind == "walker" || kind == "walker_2" || kind == "walker3";
}

// The flag is set before the file is read, so an unreadable ai.dat is not tried again on later
// level loads.
void AI_Task::LoadTypes() {
    if (typesLoaded) return;
    typesLoaded = true;
    walkerCount = 0;
    std::vector<uint8_t> bytes;
    // Without ai.dat there are no kinds and no prototypes, and every AddEnemy then fails with a
    // warning.
    if (!ReadDataFile(kTypesPath, false, bytes)) return;
    for (SPEnemyTypeLine& line : ParseEnemyTypes(bytes.data(), bytes.size(), kTypesPath)) {
        SPKindFile kind;
        // A line without a kind file, or one whose file cannot be read, keeps the empty attacks
        // and sounds of a default SPKindFile.
        if (!line.kindFileName.empty()) LoadKindFile(kKindFolder + line.kindFileName, kind);
        // The kind file's attacks and sounds are copied onto the type before the type is moved
        // into the map.
        line.type.melee[0] = kind.melee[0];
        line.type.melee[1] = kind.melee[1];
        line.type.fire = kind.fire;
        line.type.animationSounds = std::move(kind.animationSounds);
        // A kind named twice in ai.dat keeps its last line's sound and type.
        kindSounds[line.kind] = line.loopSound;
        enemyTypes[line.kind] = std::move(line.type);
    }
    // Prototypes are built only after every type is in the map, because each prototype keeps a
    // pointer to its map entry.
    BuildPrototypes();
}

bool AI_Task::LoadKindFile(const std::string& path, SPKindFile& kind) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, false, bytes)) return false;
    ParseKindFile(bytes.data(), bytes.size(), path, kind);
    return true;
}

void AI_Task::BuildPrototypes() {
    for (const auto& [kind, type] : enemyTypes) {
        // The prototype stands at the origin, raised to its height offset plus the lift: an offset
        // of 1.0 puts it at z 1.3.
        TPtr<AI_Entity> prototype(new AI_Entity(kind, {0.0f, 0.0f, type.heightOffset + kPrototypeLift}, type.forward));
        prototype->ApplyType(type);
        prototypes[kind] = prototype;
    }
}

AI_Entity* AI_Task::FindPrototype(const std::string& kind) const {
    const auto found = prototypes.find(kind);
    return found == prototypes.end() ? nullptr : found->second.Get();
}

int32_t AI_Task::LiveCount(const std::string& kind) const {
    const auto found = liveCounts.find(kind);
    return found == liveCounts.end() ? 0 : found->second;
}

bool AI_Task::AddEnemy(const std::string& kind, float x, float y) {
    const AI_Entity* prototype = FindPrototype(kind);
    if (!prototype) {
        GetLog()->Warn("AddEnemy: no enemy kind \"%s\" in %s\n", kind.c_str(), kTypesPath);
        return false;
    }
    // Spawn has already logged why when it returns null.
    const TPtr<AI_Entity> enemy = prototype->Spawn(x, y);
    if (!enemy) return false;
    manager->AddEntity(enemy);
    if (IsWalkerKind(kind)) ++walkerCount;
    // operator[] creates a missing count at 0, so the first enemy of a kind makes it 1.
    const int32_t count = ++liveCounts[kind];
    const auto sound = kindSounds.find(kind);
    CNAudio* audio = GetAudio();
    if (count >= 1 && sound != kindSounds.end() && audio) audio->PlaySoundByName(sound->second, true);
    return true;
}

void AI_Task::OnEnemyRemoved(const std::string& kind) {
    if (IsWalkerKind(kind)) --walkerCount;
    // With two live enemies, one removal leaves 1 and the sound keeps playing.
    const int32_t count = --liveCounts[kind];
    if (count >= 1) return;
    const auto sound = kindSounds.find(kind);
    CNAudio* audio = GetAudio();
    if (sound != kindSounds.end() && audio) audio->StopSoundByName(sound->second);
}

void AI_Task::StopLevel() {
    manager->StopLevel();
    // Sounds are silenced after the enemies are removed, whatever the live counts say.
    StopEnemySounds();
    Stop();
}

void AI_Task::StopEnemySounds() const {
    CNAudio* audio = GetAudio();
    if (!audio) return;
    for (const auto& [kind, sound] : kindSounds) {
        if (!sound.empty()) audio->StopSoundByName(sound);
    }
    for (const auto& [kind, type] : enemyTypes) {
        // The animation sounds of every kind are stopped too, so a hit sound cut off mid-play is
        // not left running.
        for (const auto& [key, sound] : type.animationSounds) {
            if (!sound.empty()) audio->StopSoundByName(sound);
        }
    }
}

void AI_Task::UpdateTargetVehicle(const CPGameObject& car, const PVector3& direction, float speed) {
    targetVehicle->SetPosition(car.GetPosition());
    const PVector3 half = car.GetPartBounds().HalfExtentsOrZero();
    // The largest half extent becomes the radius: half extents (1, 2, 0.5) give 2.
    targetVehicle->SetRadius(std::max({half.x, half.y, half.z}));
    PVector3 flat = Vec3Normalize({direction.x, direction.y, 0.0f});
    // A speed of -5 along (1, 0, 0) becomes a speed of 5 along (-1, 0, 0).
    if (speed < 0.0f) {
        speed = -speed;
        flat = -flat;
    }
    if (flat.x != 0.0f || flat.y != 0.0f) targetVehicle->SetForward({flat.x, flat.y, 0.0f});
    targetVehicle->SetSpeed(speed);
    // The maximum speed follows the current speed, so the vehicle is capped at what the car is
    // doing now.
    targetVehicle->SetMaxSpeed(speed);
}
