#pragma once
#include "core/HookSlot.h"
#include "math/PVector3.h"

// The death explosions of scene objects: the weapons system installs itself as the spawner while
// it exists; without one, wrecks neither spawn explosions nor play their sound.
class IExplosionSpawner : public THookSlot<IExplosionSpawner> {
public:
    // Launches the named explosion at the point, going up.
    virtual void SpawnExplosion(const char* name, const PVector3& point) = 0;
    // Plays the named explosion sound from its start.
    virtual void PlayExplosionSound(const char* name) = 0;

protected:
    ~IExplosionSpawner() = default;
};
