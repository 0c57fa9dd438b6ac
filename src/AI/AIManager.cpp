/*
 * Keeps the live AI entities and, in a parallel list, raw pointers to their vehicles; AddEntity
 * appends to both. Update steps each living entity and drops the dead ones, taking their vehicle
 * out of the list and their model out of the installed enemy world, if any. StopLevel empties both
 * lists after every entity has left.
 */
#include "AI/AIManager.h"

#include <algorithm>

#include "AI/AI_Entity.h"
#include "Render/PGameObject.h"
#include "core/PLog.h"
#include "AI/IEnemyWorld.h"

void CPAIManager::AddEntity(const TPtr<AI_Entity>& entity) {
    entities.push_back(entity);
    vehicles.push_back(entity->Vehicle().Get());
}

bool CPAIManager::ContainsEntity(const AI_Entity* entity) const {
    return std::any_of(entities.begin(), entities.end(),
                       [entity](const TPtr<AI_Entity>& e) { return e.Get() == entity; });
}

void CPAIManager::Update(float dt) {
    // i advances only past a living entity; erasing shifts the next one into slot i. With three
    // entities and the second dead, i=0 updates, i=1 erases, then the third, now at 1, updates.
    for (size_t i = 0; i < entities.size();) {
        AI_Entity& entity = *entities[i];
        if (!entity.dead) {
            entity.Update(dt);
            ++i;
            continue;
        }
        RemoveVehicle(entity.Vehicle().Get());
        if (IEnemyWorld* world = IEnemyWorld::Installed()) world->RemoveObject(entity.Model().Get());
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CPAIManager::StopLevel() {
    // Taken out first: an enemy's leaving may reach back into the manager.
    std::vector<TPtr<AI_Entity>> leaving;
    leaving.swap(entities);
    for (const TPtr<AI_Entity>& entity : leaving) {
        entity->LeaveAtLevelStop();
        if (IEnemyWorld* world = IEnemyWorld::Installed()) world->RemoveObject(entity->Model().Get());
    }
    vehicles.clear();
}

void CPAIManager::DumpInfo() const {
    for (const TPtr<AI_Entity>& entity : entities) {
        GetLog()->Print(0, "AI: %s %s\n", entity->kindName.c_str(), entity->StateName());
    }
}

void CPAIManager::RemoveVehicle(const SimpleVehicle* vehicle) {
    const auto found = std::find(vehicles.begin(), vehicles.end(), vehicle);
    // Only the first matching pointer is removed; a pointer not in the list changes nothing.
    if (found != vehicles.end()) vehicles.erase(found);
}
