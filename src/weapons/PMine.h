#pragma once
#include <memory>

#include "weapons/PWeaponObject.h"

// "mine": a mine placed by the scripts, a physics body thrown along the launch direction that
// lies armed for its lifetime and goes off (spawning its explosion) as soon as an object linked
// to an AI entity comes within its trigger radius; the player's car and the scenery never set it
// off. When its lifetime has passed it explodes anyway in timer mode, else it just vanishes.
//
// The prototype's name is a mine layer of Data\m_info.dat, whose p8 is the trigger radius (the
// game finds it: IWeaponsGame), and its model is "<name>.rdf". Fields: 0 explosion, 1 lifetime (seconds), 2 "timer" for
// timer mode (anything else: none), last the sound. Refused: a name without an m_info record, a model without physics
// data.
class CPMine : public CPWeaponObject {
public:
    explicit CPMine(const std::string& name) : CPWeaponObject(name) {}

    TPtr<CPWeaponObject> Clone() override;
    bool Update() override;
    bool SetParams(const WeaponFields& fields) override;
    // Places the mine without the standard launch: no sound, the launch data stay as they were.
    void Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source, void* extra,
                bool super) override;
    void AppendSpawnedNames(std::vector<std::string>& names) const override {
        names.push_back(m_definition->explosion);
    }
    void Retire() override { LeaveWorld(); }

    float GetTriggerRadius() const { return m_definition->triggerRadius; }
    bool IsTimerMode() const { return m_definition->timerMode; }

private:
    void DrawShadow();
    bool EnemyWithinReach();
    void Explode(const PVector3& direction);
    void LeaveWorld();

    // What the definition line gives: read once by the prototype, shared by its clones.
    struct Definition {
        float triggerRadius = 0.0f;
        std::string explosion;
        float lifetime = 0.0f;
        bool timerMode = false;
    };

    std::shared_ptr<const Definition> m_definition;
    float m_elapsed = 0.0f;
};
