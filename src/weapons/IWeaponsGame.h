#pragma once
#include <optional>
#include <string>

#include "core/HookSlot.h"
#include "math/PVector3.h"

class CPBonus;
class CPGameObject;

// What the weapon objects ask of the game above them: the mine layers' records, the camera shake
// of heavy explosions, what a bonus does for the player's car, and the texts pick-ups show. The
// game installs its answers at start-up; without them no mine layer is known, nothing shakes, no
// bonus but slow motion is of use and pick-ups show no text.
class IWeaponsGame : public THookSlot<IWeaponsGame> {
public:
    // The trigger radius of the named mine layer; none when the game has no record of it.
    virtual std::optional<float> FindMineTriggerRadius(const std::string& mineLayer) const = 0;
    // A heavy explosion went off at the point.
    virtual void ShakeCamera(const PVector3& blast) = 0;
    // Whether the bonus (any kind but slow motion) is of use to the car now.
    virtual bool IsBonusNeeded(const CPBonus& bonus, const CPGameObject& car) const = 0;
    // Gives the bonus (any kind but slow motion) to the player: to the car when there is one.
    virtual void GiveBonus(const CPBonus& bonus, CPGameObject* car) = 0;
    // The text of the key; none when the game has no texts.
    virtual std::optional<std::string> FindText(const std::string& key) const = 0;

protected:
    ~IWeaponsGame() = default;
};
