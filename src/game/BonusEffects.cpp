/*
 * Decides from the bonus kind and the player car's state whether a picked-up bonus is of use, and
 * applies it: the money and armor kinds change fields of the CPPlayerCar, while super charges and
 * weapon upgrades go through the game data. Both functions cast the object to CPPlayerCar;
 * IsBonusNeeded answers false for anything else, but GiveBonus still adds a super charge without a
 * car.
 */
#include "game/BonusEffects.h"

#include <algorithm>

#include "core/PGlobalTimer.h"
#include "game/PGameData.h"
#include "game/PPlayerCar.h"
#include "weapons/PBonus.h"

namespace {

// A money bonus refills this many mine shots.
constexpr float kRefilledShots = 10.0f;
// Health added by one armor bonus, never past maxHealth.
constexpr float kArmorRepair = 100.0f;
// Super-weapon charges stop growing at this count.
constexpr int32_t kMaxSuperCharges = 99;

// The store of the car's mine layer, in shots' worth of fill.
float MineStore(const CPPlayerCar& car) { return car.mineInfo.capacity * car.magazineFactor; }

}  // namespace

bool IsBonusNeeded(const CPBonus& bonus, const CPGameObject& car) {
    const auto* player = dynamic_cast<const CPPlayerCar*>(&car);
    if (!player) return false;
    const CPGameData* data = GetGameData();
    switch (bonus.GetKind()) {
        // Only of use while the time scale is exactly 1.
        case CPBonus::kTime: return g_timeScale == 1.0f;
        // A store of 0 would divide by zero in GiveBonus, so such a car never counts as needing
        // money.
        case CPBonus::kMoney: return player->hasMineLayer && player->mineFill < 1.0f && MineStore(*player) > 0.0f;
        case CPBonus::kArmor: return player->health != player->maxHealth;
        case CPBonus::kSuper: return true;
        case CPBonus::kUpgrade: return data && data->CanUpgradeWeapon(player->currentWeapon);
    }
    // A kind value outside the listed cases falls out of the switch here.
    return false;
}

void GiveBonus(const CPBonus& bonus, CPGameObject* car) {
    auto* player = dynamic_cast<CPPlayerCar*>(car);
    CPGameData* data = GetGameData();
    switch (bonus.GetKind()) {
        case CPBonus::kMoney:
            if (player && MineStore(*player) > 0.0f) {
                // The refill is the fraction of the store that ten shots take: shotCost 2,
                // capacity 100 and magazineFactor 2 give a store of 200 and a refill of 2 / 200 ×
                // 10 = 0.1.
                const float refill = player->mineInfo.shotCost / MineStore(*player) * kRefilledShots;
                player->mineFill = std::min(1.0f, player->mineFill + refill);
            }
            break;
        case CPBonus::kArmor:
            if (player) player->health = std::min(player->health + kArmorRepair, player->maxHealth);
            break;
        case CPBonus::kSuper:
            if (data && data->committedSetup.superWeaponCount < kMaxSuperCharges)
                ++data->committedSetup.superWeaponCount;
            break;
        case CPBonus::kUpgrade:
            // Weapons are mounted again only when the slot was upgraded.
            if (data && player && data->UpgradeWeaponSlot(player->currentWeapon)) player->MountWeapons();
            break;
        case CPBonus::kTime: break;
    }
}
