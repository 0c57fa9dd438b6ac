// An enemy's life: its spawn from the prototype, its model, the hits it takes, its death, the
// corpse's sinking and leaving play.
#include <algorithm>
#include <cstdio>

#include "AI/AI_Entity.h"
#include "AI/AI_Task.h"
#include "Render/PGameObject.h"
#include "Render/PObb.h"
#include "Render/PParticleSystem.h"
#include "core/PLog.h"
#include "AI/IEnemyRules.h"
#include "AI/IEnemyWorld.h"
#include "math/PMathConstants.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "platform/Random.h"
#include "script/PScriptManager.h"
#include "weapons/PWeaponsSystem.h"

namespace {

// A slow ramming hurts only enemies this weak.
constexpr float kRamHealth = 5.0f;
// Spawned models answer segment tests up to this many times their modelled height.
constexpr float kTallerBounds = 4.0f;
// The body class of a dying enemy's physics body.
constexpr int32_t kDyingCollisionClass = 4;
// Corpse times are in the dt passed to StepAfterLife: the body lies still this long, walkers and
// tankjr 1.3 times longer, before it sinks.
constexpr float kCorpseTime = 1.5f;
constexpr float kBigCorpseTime = 1.5f * 1.3f;
// Sinking at 10.2 per second for 5 seconds takes the body 51 units down before it is marked dead.
constexpr float kSinkSpeed = 10.2f;
constexpr float kSinkTime = 5.0f;

TPtr<SimpleVehicle> MakeVehicle(float speed, const PVector3& position, const PVector3& forward) {
    TPtr<SimpleVehicle> vehicle(new SimpleVehicle);
    // The maximum force equals the maximum speed.
    vehicle->SetMaxSpeed(speed);
    vehicle->SetMaxForce(speed);
    vehicle->SetPosition(position);
    vehicle->SetForward(forward);
    return vehicle;
}

// Makes every part box of the subtree taller by the factor (about its centre).
void MakeTaller(CPGameObject& object) {
    for (CPObb& box : object.GetParts()) {
        PVector4 half = box.GetHalfSize();
        // A half height of 0.5 becomes 2.0; the box is rebuilt around the same centre and keeps
        // its local transform.
        half.z *= kTallerBounds;
        CPObb taller(box.GetCentre(), half);
        taller.SetLocal(box.GetLocal());
        box = taller;
    }
    for (const TPtr<CPGameObject>& child : object.GetChildren()) MakeTaller(*child);
}

bool HasBigCorpse(const std::string& kind) { return AI_Task::IsWalkerKind(kind) || kind == "tankjr"; }

// The level draws an object's second pass (its shadow on the ground) only while it casts one: a
// corpse sinking into the ground leaves no shadow on it.
void CastNoShadow(CPGameObject& object) {
    object.SetShadow(false);
    for (const TPtr<CPGameObject>& child : object.GetChildren()) CastNoShadow(*child);
}

void SpawnEffect(const std::string& name, const PVector3& position, const PVector3& direction) {
    if (CPWeaponsSystem* weapons = GetWeaponsSystem())
        weapons->Spawn(name, position, direction, -1.0f, nullptr, nullptr, false);
}

}  // namespace

void AI_Entity::ApplyType(const CPEnemyType& kind) {
    SetType(kind);
    health = kind.health;
    maxHealth = kind.health;
    // Only melee kinds can draw the predicting rule, each with an even chance; any other kind
    // always pursues straight.
    pursuitMode = kind.isMelee && platform::Rand() % 2 == 0 ? 1.0f : 0.0f;
    vehicle = MakeVehicle(kind.speed, position, forward);
}

TPtr<AI_Entity> AI_Entity::Spawn(float x, float y) const {
    if (!model) {
        GetLog()->Warn("AddEnemy: the enemy kind \"%s\" has no model (its mission does not name it)\n",
                       kindName.c_str());
        return nullptr;
    }
    TPtr<AI_Entity> enemy(new AI_Entity(kindName, position, forward));
    const IEnemyRules* rules = IEnemyRules::Installed();
    enemy->SetType(*type);
    // A prototype health of 100 with a factor of 1.5 gives 150; with no rules installed the health
    // stays unscaled.
    enemy->health = health * (rules ? rules->GetEnemyHealthFactor() : 1.0f);
    enemy->maxHealth = enemy->health;
    enemy->pursuitMode = pursuitMode;
    enemy->path.cells.reserve(SPNavPath::kReservedCells);
    enemy->vehicle = MakeVehicle(type->speed, position, forward);

    TPtr<CPGameObject> body(new CPGameObject(kindName));
    body->CopyFrom(model);
    // The body stands at the ground point at the kind's height offset, not at the prototype's
    // position.
    body->SetPosition({x, y, type->heightOffset});
    // The boxes are made taller before the transform update, so the updated bounds include the
    // extra height.
    MakeTaller(*body);
    body->UpdateTransform();
    if (CPPhysics* physics = GetPhysics()) {
        physics->TrackObject(body);
        physics->AddObject(body, true);
    }
    if (IEnemyWorld* world = IEnemyWorld::Installed()) world->AddEnemyObject(body);
    // SetModel comes last because it sets the radius on the vehicle, which must already exist.
    enemy->SetModel(body);
    return enemy;
}

void AI_Entity::SetModel(const TPtr<CPGameObject>& newModel) {
    // The old model is unlinked only if it still points at this enemy.
    if (model && model->GetEntity() == this) model->SetEntity(nullptr);
    model = newModel;
    if (!model) return;
    model->SetEntity(this);
    if (CPPhysicData* data = PhysicDataOf(*model)) {
        data->controllerRequest = true;
        if (data->rigidBody) data->heldAngularMomentum = {0.0f, 0.0f, 0.0f};
        data->SetupBody();
    }
    const PVector3 half = model->GetPartBounds().HalfExtentsOrZero();
    const float radius = std::max({half.x, half.y, half.z});
    // Empty bounds give a radius of 0 and leave the vehicle's radius as it was.
    if (radius > 0.0f) vehicle->SetRadius(radius);
    smoke = new CPParticleSystem(model.Get(), "smoke");
}

void AI_Entity::OnDamage(const PVector3& hitPosition, const PVector3& direction, float amount, DamageKind kind) {
    // Dying, sinking or leaving enemies ignore every hit.
    if (finished) return;
    if (kind.ram) {
        // A ram against an enemy above kRamHealth does nothing.
        if (health > kRamHealth) return;
        health -= amount;
    }
    SetHold(false);
    // A silent hit hurts only oily machines.
    if (!kind.silent || type->goreName == "oil1") {
        health -= amount;
        // The gore effect points against the hit, scaled by its amount.
        if (!kind.fromSource) SpawnEffect(type->goreName, hitPosition, -direction * amount);
    }
    // Health 10 hit for 12 falls to -2 and dies; health left above zero ends here.
    if (health > 0.0f) return;
    // The reward is paid once, even when a dead body takes further hits.
    if (!rewarded) PayKill();
    EnterState(kDeath);
    if (CPPhysicData* data = model ? PhysicDataOf(*model) : nullptr) data->SetBodyCollisionClass(kDyingCollisionClass);
}

void AI_Entity::PayKill() {
    CountOut();
    if (IEnemyRules* rules = IEnemyRules::Installed()) rules->PayEnemyReward(type->reward);
    if (gibOnDeath && type->goreName == "blood1" && model) {
        model->SetEnabled(false);
        BurstIntoGibs();
    }
    AnnounceDeath();
    rewarded = true;
}

void AI_Entity::BurstIntoGibs() const {
    const PVector3 centre = model->GetPosition() + PVector3{0.0f, 0.0f, type->heightOffset};
    // Between 5 and 9 pieces, each flung along the up axis turned by three random angles.
    const int32_t pieces = platform::Rand() % 5 + 5;
    for (int32_t i = 0; i < pieces; ++i) {
        const float roll = kTwoPi * platform::RandUnit();
        const float pitch = kTwoPi * platform::RandUnit();
        const float yaw = kTwoPi * platform::RandUnit();
        const PVector3 direction = Vec3TransformCoord({0.0f, 0.0f, 1.0f}, MatrixRotationYawPitchRoll(yaw, pitch, roll));
        SpawnEffect(platform::Rand() % 2 == 1 ? "gib1" : "gib2", centre, direction);
    }
}

void AI_Entity::AnnounceDeath() {
    // A death is announced only once and never after a removal, so a script gets one of the two
    // events.
    if (deathAnnounced || removalAnnounced || !model) return;
    const PVector3& at = model->GetPosition();
    // The parameters are written in place: an enemy's death builds no string on the heap.
    char params[512];
    const int written = std::snprintf(params, sizeof(params), "%s,%f,%f,%f", kindName.c_str(),
                                      static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
    // A failed format counts as empty, and an overlong one is cut to the 511 characters the buffer
    // kept.
    const size_t length = std::min(static_cast<size_t>(std::max(written, 0)), sizeof(params) - 1);
    if (CPScriptManager* scripts = GetScriptManager())
        scripts->SendCommandByCategory("level", "enemy_death", std::string_view(params, length));
    deathAnnounced = true;
}

void AI_Entity::AnnounceRemoval() {
    // Only a vanishing enemy announces its removal, and never after its death was announced.
    if (!vanishing || removalAnnounced || deathAnnounced) return;
    if (CPScriptManager* scripts = GetScriptManager())
        scripts->SendCommandByCategory("level", "enemy_invisible", kindName);
    CountOut();
    removalAnnounced = true;
}

void AI_Entity::CountOut() {
    // This guard keeps the kind's count from falling twice, whichever path the enemy leaves by.
    if (countedOut) return;
    countedOut = true;
    if (AI_Task* ai = GetAITask()) ai->OnEnemyRemoved(kindName);
}

void AI_Entity::StepDying() {
    health = 0.0f;
    AnnounceRemoval();
    // LeavePhysics below sets finished, so the death animation is picked on the first dying step
    // only.
    if (!finished && !vanishing) {
        const std::string name = platform::Rand() % 2 == 0 ? "death1" : "death2";
        SetAnimation(name, true, false, -1, -1);
        SwitchAnimationSound(name);
    }
    LeavePhysics();
    // An enemy that blew itself up without its blast killing it leaves its kind here.
    CountOut();
}

void AI_Entity::StepAfterLife(float dt) {
    if (vanishing) {
        // A vanishing enemy does its removal on one step and then does nothing further.
        if (dead) return;
        health = 0.0f;
        AnnounceRemoval();
        LeavePhysics();
        dead = true;
        return;
    }
    stateClock += dt;
    if (stateClock <= (HasBigCorpse(kindName) ? kBigCorpseTime : kCorpseTime)) return;
    // The shadow is switched off only on the first sinking step, while sinkClock is still 0.
    if (sinkClock == 0.0f) CastNoShadow(*model);
    sinkClock += dt;
    const PVector3& at = model->GetPosition();
    // With a dt of 0.033 the body sinks about 0.34 each step.
    model->SetPosition({at.x, at.y, at.z - kSinkSpeed * dt});
    model->UpdateTransform();
    if (sinkClock > kSinkTime) dead = true;
}

void AI_Entity::VanishNow() {
    vanishing = true;
    health = 0.0f;
    AnnounceRemoval();
    LeavePhysics();
    dead = true;
}

void AI_Entity::LeaveAtLevelStop() {
    // A level stop announces nothing to the scripts; it only lowers the kind's count.
    StopAnimationSound();
    LeavePhysics();
    CountOut();
    dead = true;
}

void AI_Entity::LeavePhysics() {
    SetHold(false);
    // finished is set even when there is no model, so the enemy stops acting either way.
    finished = true;
    if (!model) return;
    if (CPPhysicData* data = PhysicDataOf(*model)) data->RemoveFromWorld();
    if (CPPhysics* physics = GetPhysics()) physics->DeactivateObject(model);
    // Segment tests and the obstacle search pass over it from now on.
    model->SetCollision(false);
}
