#pragma once

// Connects the weapons to the game above them: the level answers the weapon objects' queries
// (IPWeaponWorld), and the game data, the camera and the player's car answer the rest
// (IWeaponsGame). Called at start-up, before the weapons read their definitions; safe to call
// again.
void InstallWeaponHooks();
