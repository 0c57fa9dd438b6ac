#pragma once
#include <cstdint>

#include "core/HookSlot.h"

// The game's rules for what enemies are worth: how much of its kind's health an enemy starts
// with, and the payment for a kill. The game layer installs them (the game data does while it
// exists); without them enemies start with their kind's health and a kill pays nothing.
class IEnemyRules : public THookSlot<IEnemyRules> {
public:
    // What a new enemy's health is multiplied by.
    virtual float GetEnemyHealthFactor() const = 0;
    // The player killed an enemy whose kind is worth reward (money and score alike).
    virtual void PayEnemyReward(int32_t reward) = 0;

protected:
    ~IEnemyRules() = default;
};
