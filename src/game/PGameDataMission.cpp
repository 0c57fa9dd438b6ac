/*
 * Reads a level's mission file into the game data's check points and enemy spawn sources. It also
 * makes sure each enemy kind the mission names has a model on its AI prototype. LoadMissionInfo
 * needs a loaded level, because parsing uses that scene's spawn sources. PreloadModel finds the
 * kind's prototype through the AI task and loads "<kind>.rdf" only when the prototype has no model
 * yet.
 */
#include <utility>
#include <vector>

#include "AI/AI_Entity.h"
#include "AI/AI_Task.h"
#include "Render/PGameObject.h"
#include "Render/PObjectLoader.h"
#include "core/DataFileReader.h"
#include "game/PGameData.h"
#include "game/PLevel.h"

namespace {

constexpr char kMissionFolder[] = "Data\\Levels\\";
// The layer base of every scene object of a level.
constexpr int32_t kLevelLayerBase = 20;

}  // namespace

void CPGameData::LoadMissionInfo(const std::string& name) {
    const CPLevel* level = GetLevel();
    if (!level) return;
    checkPoints.clear();
    const std::string path = kMissionFolder + name;
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, false, bytes)) return;
    SPMission mission;
    ParseMission(bytes.data(), bytes.size(), path, level->Scene().GetSpawnSources(), mission);
    checkPoints = std::move(mission.checkPoints);
    enemySources = std::move(mission.enemySources);
    for (const std::string& kind : mission.enemyKinds) PreloadModel(kind);
}

bool CPGameData::PreloadModel(const std::string& kind) {
    const AI_Task* ai = GetAITask();
    AI_Entity* prototype = ai ? ai->FindPrototype(kind) : nullptr;
    if (!prototype) return false;
    CPObjectLoader* loader = GetObjectLoader();
    if (!prototype->Model() && loader) {
        if (TPtr<CPGameObject> model = loader->LoadObject(kind + ".rdf", kLevelLayerBase)) prototype->SetModel(model);
    }
    return true;
}
