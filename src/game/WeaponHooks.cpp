/*
 * Adapts the level, the chase camera and the game data to the two interfaces that the weapons
 * system calls through, then installs one instance of each. LevelWeaponWorld passes each ray and
 * object query to the current level when there is one. With no level, a ray goes to MissRay and an
 * object search finds nothing. GameAnswers reads mine radii and texts from the game data, forwards
 * bonus questions to the free bonus functions, and starts the level's camera shake scaled by how
 * far the blast is from the player's car.
 */
#include "game/WeaponHooks.h"

#include "game/BonusEffects.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/ViewCamera.h"
#include "weapons/IWeaponsGame.h"
#include "weapons/PWeaponsSystem.h"
#include "weapons/WeaponWorld.h"

namespace {

// The level's answers; without a level nothing is hit or found.
class LevelWeaponWorld : public IPWeaponWorld {
public:
    bool CrossRay(SPRayQuery& query, bool enemies) override {
        if (CPLevel* level = GetLevel()) return level->CrossRay(query, enemies);
        return MissRay(query);
    }

    bool CrossRayNoPlayer(SPRayQuery& query) override {
        if (CPLevel* level = GetLevel()) return level->CrossRayNoPlayer(query);
        return MissRay(query);
    }

    void QueryObjects(const PVector3& centre, float radius, std::vector<TPtr<CPGameObject>>& found,
                      bool skipPlayer) override {
        if (const CPLevel* level = GetLevel()) level->QueryObjects(centre, radius, found, skipPlayer, false, false);
    }

    void CollectObjectsInWedge(const PVector3& line1, const PVector3& line2,
                               std::vector<TPtr<CPGameObject>>& found) override {
        if (const CPLevel* level = GetLevel()) level->CollectObjectsInWedge(line1, line2, found);
    }

    PVector3 GetEye() override { return GetViewCamera().GetEye(); }

    CPGameObject* GetPlayerCar() override {
        CPLevel* level = GetLevel();
        // Null without a level; otherwise whatever the scene's player-car pointer holds, which may
        // itself be null.
        return level ? level->Scene().PlayerCar().Get() : nullptr;
    }
};

class GameAnswers : public IWeaponsGame {
public:
    std::optional<float> FindMineTriggerRadius(const std::string& mineLayer) const override {
        const CPGameData* data = GetGameData();
        const CPMineInfo* info = data ? data->FindMineInfo(mineLayer) : nullptr;
        if (!info) return std::nullopt;
        // The trigger radius is the mine info's param8; nullopt when there is no game data or no
        // entry for that mine layer.
        return info->param8;
    }

    void ShakeCamera(const PVector3& blast) override {
        CPLevel* level = GetLevel();
        // No shake without a level or a player car, or while the level's shake refuses a new
        // start.
        if (!level || !level->Scene().PlayerCar() || !level->Shake().CanStart()) return;
        const float distance = Vec3Length(blast - level->Scene().PlayerCar()->GetPosition());
        // A far blast lowers the shake, never below none.
        const float added = (CPWeaponsSystem::kShakeRange - distance) / CPWeaponsSystem::kShakeRange;
        level->Shake().Start(added, CPWeaponsSystem::kMaxShake, CPWeaponsSystem::kShakeCooldown);
    }

    bool IsBonusNeeded(const CPBonus& bonus, const CPGameObject& car) const override {
        return ::IsBonusNeeded(bonus, car);
    }

    void GiveBonus(const CPBonus& bonus, CPGameObject* car) override { ::GiveBonus(bonus, car); }

    std::optional<std::string> FindText(const std::string& key) const override {
        const CPGameData* data = GetGameData();
        if (!data) return std::nullopt;
        return data->GetText(key);
    }
};

}  // namespace

void InstallWeaponHooks() {
    // Function-local statics last for the whole run, so the installed pointers stay valid, and a
    // second call installs the same two objects again.
    static LevelWeaponWorld levelWorld;
    static GameAnswers answers;
    IPWeaponWorld::Install(&levelWorld);
    IWeaponsGame::Install(&answers);
}
