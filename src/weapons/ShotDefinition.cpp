#include "weapons/ShotDefinition.h"

#include "core/FieldNumbers.h"

// Fills the shot from fields 0 to 3 and 7. An owner tag that is not an enemy tag marks a player's
// shot.
void ShotDefinition::Read(const WeaponFields& fields, CPFieldNumbers& numbers) {
    playerShot = !IsEnemyTag(fields[0]);
    speed = numbers.Float(1);
    damage = numbers.Float(2);
    halfWidth = numbers.Float(3);
    hitEffect = fields[7];
}
