#pragma once

// How a hit reaches a scene object and, through it, an enemy. Callers name what they set:
// `Damage(at, direction, amount, {.silent = true})`; `{}` is a plain hit.
struct DamageKind {
    // The hit's source delivers it itself: the enemy sprays no gore. No weapon sets it today.
    bool fromSource = false;
    // The object's script is not told ("damage"); only oily enemies are hurt.
    bool silent = false;
    // The player's car rammed the enemy: it hurts only an enemy already worn down.
    bool ram = false;
};
