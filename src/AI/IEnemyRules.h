#pragma once
#include <cstdint>

// The game's rules for what enemies are worth: how much of its kind's health an enemy starts
// with, and the payment for a kill. The game layer installs them (the game data does while it
// exists); without them enemies start with their kind's health and a kill pays nothing.
class IEnemyRules {
public:
    // What a new enemy's health is multiplied by.
    virtual float GetEnemyHealthFactor() const = 0;
    // The player killed an enemy whose kind is worth reward (money and score alike).
    virtual void PayEnemyReward(int32_t reward) = 0;

    // The installed rules, or null.
    static IEnemyRules* Installed() { return s_installed; }
    static void Install(IEnemyRules* rules) { s_installed = rules; }
    // Removes the rules if they are the installed ones.
    static void Uninstall(const IEnemyRules* rules) {
        if (s_installed == rules) s_installed = nullptr;
    }

protected:
    ~IEnemyRules() = default;

private:
    static inline IEnemyRules* s_installed = nullptr;
};
