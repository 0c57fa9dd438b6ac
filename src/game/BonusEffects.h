#pragma once

class CPBonus;
class CPGameObject;

// What the bonuses lying in the level do for the player (CPBonus tells the kinds): whether one is
// of use to the car now, and its effect, given in the frame after the pick-up. Only the player's
// car takes bonuses.

// Whether the bonus is of use to the car now.
bool IsBonusNeeded(const CPBonus& bonus, const CPGameObject& car);
// Gives the bonus (any kind but slow motion, which the bonus runs itself) to the player: the car's
// kinds to the car when there is one, the setup's to the game data.
void GiveBonus(const CPBonus& bonus, CPGameObject* car);
