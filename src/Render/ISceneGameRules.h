#pragma once
#include <cstdint>

#include "core/HookSlot.h"

class CPGameObject;

// The game's rules for damage to scene objects: how hard hits count, which objects are targets
// now, and what a destroyed target is worth. The game layer installs them (the level does while it
// exists); without them every hit counts as given and nothing is a target.
class ISceneGameRules : public THookSlot<ISceneGameRules> {
public:
    // What every hit is multiplied by.
    virtual float GetDamageFactor() const = 0;
    // Whether damage to the object counts now: it is a target of the current check point when it
    // belongs to one (checkPoint >= 0), else of the current stage.
    virtual bool IsCurrentTarget(const CPGameObject& object, int32_t checkPoint) const = 0;
    // The target was destroyed: it leaves the target lists and the way, and its reward is paid.
    virtual void OnTargetDestroyed(CPGameObject& object, float reward) = 0;

protected:
    ~ISceneGameRules() = default;
};
