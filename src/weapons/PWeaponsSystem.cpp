/*
 * Turns the lines of Data\weapons.dat into named prototype objects, launches copies of them on
 * request, and each frame advances, draws and recycles the live ones. Loading splits each line,
 * checks its field count against the type key, makes the object through the family the key maps
 * to, and then drops prototypes whose follow-up names loop back to themselves. Spawn takes an idle
 * pooled object or clones the prototype, launches it within depth and fan-out limits, and files it
 * both in the live list and in its family. Update runs the families until none has pending
 * members, hands the gathered quads to the render block, and moves the finished objects back into
 * the pool of their name.
 */
#include "weapons/PWeaponsSystem.h"

#include <algorithm>
#include <memory>

#include "core/PFile.h"
#include "core/PLog.h"
#include "core/PTextReader.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "Sound/NAudio.h"
#include "weapons/IWeaponsGame.h"
#include "weapons/PBonus.h"
#include "weapons/PEmp.h"
#include "weapons/PGauss.h"
#include "weapons/PGExplosion.h"
#include "weapons/PGib.h"
#include "weapons/PPlazma.h"
#include "weapons/PMine.h"
#include "weapons/PRocket.h"
#include "weapons/PSExplosion.h"
#include "weapons/PSimple.h"
#include "weapons/PSparks.h"
#include "weapons/PSplash.h"
#include "weapons/PSuper.h"
#include "weapons/PTrasser.h"
#include "weapons/WeaponDefinitions.h"
#include "weapons/WeaponFamily.h"

namespace {

// The pool map's initial bucket count.
constexpr size_t kPoolBuckets = 100;

// The families of the weapon classes, in the order a frame updates them: what launches other
// objects comes before what it launches (which a frame still reaches when it comes earlier).
enum Family : int32_t {
    kSuper,
    kPlazma,
    kTrasser,
    kGauss,
    kSPlazma,
    kRocket,
    kSRocket,
    kMine,
    kBonus,
    kSExplosion,
    kGExplosion,
    kEmp,
    kGib,
    kGib1,
    kSparks,
    kSplash,
    kSimple,
    // Not a family: its value is the number of families. It sizes the vector MakeFamilies fills
    // and the per-family counts in FillPools.
    kFamilyCount
};

// The one place that names the class of each family: the family makes its class's objects.
std::vector<std::unique_ptr<WeaponFamily>> MakeFamilies() {
    // Every enumerator needs its slot filled below, because Construct, Spawn and the frame loops
    // dereference each entry without a null check.
    std::vector<std::unique_ptr<WeaponFamily>> families(kFamilyCount);
    families[kSuper] = std::make_unique<WeaponFamilyOf<CPSuper>>();
    families[kPlazma] = std::make_unique<WeaponFamilyOf<CPPlazma>>();
    // The three quad-drawn families put their object's quad mesh into the stream of its material
    // instead of adding the object tree to the render block.
    families[kTrasser] = std::make_unique<WeaponFamilyOf<CPTrasser, WeaponDrawn::kAsQuad>>();
    families[kGauss] = std::make_unique<WeaponFamilyOf<CPGauss, WeaponDrawn::kAsQuad>>();
    families[kSPlazma] = std::make_unique<WeaponFamilyOf<CPSPlazma, WeaponDrawn::kAsQuad>>();
    families[kRocket] = std::make_unique<WeaponFamilyOf<CPRocket>>();
    families[kSRocket] = std::make_unique<WeaponFamilyOf<CPSRocket>>();
    families[kMine] = std::make_unique<WeaponFamilyOf<CPMine>>();
    families[kBonus] = std::make_unique<WeaponFamilyOf<CPBonus>>();
    families[kSExplosion] = std::make_unique<WeaponFamilyOf<CPSExplosion>>();
    families[kGExplosion] = std::make_unique<WeaponFamilyOf<CPGExplosion>>();
    families[kEmp] = std::make_unique<WeaponFamilyOf<CPEmp>>();
    families[kGib] = std::make_unique<WeaponFamilyOf<CPGib>>();
    families[kGib1] = std::make_unique<WeaponFamilyOf<CPGib1>>();
    families[kSparks] = std::make_unique<WeaponFamilyOf<CPSparks>>();
    families[kSplash] = std::make_unique<WeaponFamilyOf<CPSplash>>();
    families[kSimple] = std::make_unique<WeaponFamilyOf<CPSimple>>();
    return families;
}

// The type keys of weapons.dat: the family whose class makes the object (MakeFamilies names each
// family's class, so an object always joins the family of its class) and the variant it makes.
struct TypeKey {
    const char* key;
    Family family;
    int32_t variant;
};

// Several keys can share a family and variant: "blood", "oil" and "grelk" all make a CPSplash with
// variant 0, so they differ only in their fields. "super3" makes a kSuper object with variant 2.
constexpr TypeKey kTypeKeys[] = {
    {"simple", kSimple, 0},
    {"s_explosion", kSExplosion, 0},
    {"s_explosion1", kSExplosion, 1},
    {"g_explosion", kGExplosion, 0},
    {"rocket", kRocket, 0},
    {"s_rocket", kSRocket, 0},
    {"trasser", kTrasser, 0},
    {"gauss", kGauss, 0},
    {"gib", kGib, 0},
    {"gib1", kGib1, 0},
    {"plazma", kPlazma, 0},
    {"s_plazma", kSPlazma, 0},
    {"sparks", kSparks, 0},
    {"blood", kSplash, 0},
    {"oil", kSplash, 0},
    {"grelk", kSplash, 0},
    {"mine", kMine, 0},
    {"emp", kEmp, 0},
    {"bonus", kBonus, 0},
    {"super", kSuper, 0},
    {"super2", kSuper, 1},
    {"super3", kSuper, 2},
};

// A new object of the type key, made by the family of its class and filed under it; null for an
// unknown key.
TPtr<CPWeaponObject> Construct(const std::vector<std::unique_ptr<WeaponFamily>>& families, const std::string& name,
                               const std::string& key) {
    for (const TypeKey& entry : kTypeKeys) {
        if (key != entry.key) continue;
        // Families whose class has no (name, variant) constructor ignore the variant.
        TPtr<CPWeaponObject> object = families[entry.family]->Make(name, entry.variant);
        // The family is stored as its enum value, which is also its index into the families vector
        // that Spawn and FillPools use.
        object->SetFamily(entry.family);
        return object;
    }
    return nullptr;
}

// Explosions that shake the camera.
bool Shakes(const std::string& name) {
    static const char* const kNames[] = {"rocket_exp1", "rocket_exp2", "rocket_exp3", "mine_exp1",
                                         "mine_exp2",   "mine_exp3",   "player_death"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&name](const char* shaking) { return name == shaking; });
}

}  // namespace

// The families exist before anything else. Installing the system makes the scene objects'
// explosion requests arrive at SpawnExplosion.
CPWeaponsSystem::CPWeaponsSystem() : m_families(MakeFamilies()) {
    m_pools.reserve(kPoolBuckets);
    IExplosionSpawner::Install(this);
}

CPWeaponsSystem::~CPWeaponsSystem() {
    // Uninstalls first, so the system can no longer be reached as the spawner while Clear retires
    // the live objects.
    IExplosionSpawner::Uninstall(this);
    Clear();
}

void CPWeaponsSystem::SpawnExplosion(const char* name, const PVector3& point) {
    // A damage of -1 keeps the definition's damage. The direction is straight up, there is no
    // source or extra, and the spawn is a super one.
    Spawn(name, point, {0.0f, 0.0f, 1.0f}, -1.0f, nullptr, nullptr, true);
}

void CPWeaponsSystem::PlayExplosionSound(const char* name) {
    CNAudio* audio = GetAudio();
    if (!audio) return;
    const TPtr<CNSound> sound = audio->GetSound(name);
    if (!sound) return;
    // A sound that is still playing is stopped and rewound, so Play starts it again from the
    // beginning.
    if (sound->IsPlaying()) {
        sound->Stop();
        sound->Rewind();
    }
    sound->Play(0, 0);
}

bool CPWeaponsSystem::Start() {
    CPFile file("Data\\weapons.dat");
    // Any nonzero result counts as a failure. The task then does not start and no prototype is
    // made.
    if (file.Load() != 0) {
        GetLog()->Warn("weapons: cannot read Data\\weapons.dat\n");
        return false;
    }
    // The size is passed along with the data, so the reader does not depend on a terminator.
    LoadDefinitions(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    return IPTask::Start();
}

void CPWeaponsSystem::LoadDefinitions(const char* text, int32_t size) {
    CPTextReader reader(text, size);
    std::string line;
    SPWeaponLine definition;
    while (reader.ReadLine(line)) {
        if (!SplitWeaponLine(line, definition)) {
            GetLog()->Warn("weapons.dat: \"%s\" has no type key, skipped\n", line.c_str());
            continue;
        }
        TPtr<CPWeaponObject> prototype = CreateObject(definition.name, definition.key, definition.fields);
        // If a name is defined twice, the first object stays the prototype at the front. The later
        // one sits behind it, where Spawn takes it as an idle object.
        if (prototype) m_pools[definition.name].push_back(prototype);
    }
    // The check runs only after every line is loaded, because a follow-up may name a line that
    // comes later.
    RemoveFollowUpCycles();
}

TPtr<CPWeaponObject> CPWeaponsSystem::CreateObject(const std::string& name, const std::string& key,
                                                   const WeaponFields& fields) {
    // Returns -1 for a key that MinimumFieldCount does not know. Example: "gauss" needs 9 fields,
    // so a gauss line with 8 fields is skipped.
    const int minimum = MinimumFieldCount(key);
    if (minimum < 0) {
        GetLog()->Warn("weapons.dat: %s: unknown type key \"%s\", skipped\n", name.c_str(), key.c_str());
        return nullptr;
    }
    if (static_cast<int>(fields.size()) < minimum) {
        GetLog()->Warn("weapons.dat: %s: %s needs %d fields, has %d; skipped\n", name.c_str(), key.c_str(), minimum,
                       static_cast<int>(fields.size()));
        return nullptr;
    }
    // The result is dereferenced without a check. This relies on MinimumFieldCount knowing exactly
    // the keys of kTypeKeys, which holds for the 22 shown.
    TPtr<CPWeaponObject> object = Construct(m_families, name, key);
    if (!object->SetParams(fields)) {
        GetLog()->Warn("weapons.dat: %s: refused, see above\n", name.c_str());
        return nullptr;
    }
    return object;
}

void CPWeaponsSystem::RemoveFollowUpCycles() {
    std::vector<std::string> cyclic;
    std::vector<std::string> visited;
    // Names are collected first and erased afterwards. Erasing during the walk would invalidate
    // the loop, and every check then sees the pools as loaded. If A spawns B and B spawns A, both
    // are flagged and both are removed.
    for (const auto& [name, pool] : m_pools) {
        visited.clear();
        // An empty pool here comes from a Spawn of an undefined name, and it has no prototype to
        // follow.
        if (!pool.empty() && LeadsBackTo(name, name, visited)) cyclic.push_back(name);
    }
    for (const std::string& name : cyclic) {
        GetLog()->Warn("weapons.dat: %s: its follow-ups lead back to it, skipped\n", name.c_str());
        m_pools.erase(name);
    }
}

bool CPWeaponsSystem::LeadsBackTo(const std::string& start, const std::string& name,
                                  std::vector<std::string>& visited) const {
    const auto found = m_pools.find(name);
    // A name with no prototype ends the path. Only the prototype at the front is asked for its
    // follow-ups.
    if (found == m_pools.end() || found->second.empty()) return false;
    std::vector<std::string> next;
    found->second.front()->AppendSpawnedNames(next);
    for (const std::string& spawned : next) {
        if (spawned == start) return true;
        // Each name is walked at most once per start. A loop that does not pass through start,
        // such as B and C spawning each other when reached from A, ends here and does not flag A;
        // B and C are flagged by their own checks.
        if (std::find(visited.begin(), visited.end(), spawned) != visited.end()) continue;
        visited.push_back(spawned);
        if (LeadsBackTo(start, spawned, visited)) return true;
    }
    return false;
}

void CPWeaponsSystem::Spawn(const std::string& prototype, const PVector3& position, const PVector3& direction,
                            float damage, CPSmartPointer source, void* extra, bool super) {
    // operator[] adds an empty pool for a name that was never defined. This is why GetPool finds
    // spawned names that have no prototype.
    Pool& pool = m_pools[prototype];
    if (pool.empty()) return;
    if (m_spawnDepth >= kMaxSpawnDepth) {
        GetLog()->Print(0, "weapons: %s spawned %d follow-ups deep, dropped\n", prototype.c_str(), m_spawnDepth);
        return;
    }
    // Only the outermost spawn resets the count; nested spawns add to it. With the limit at 256,
    // the 257th follow-up logs once and is dropped, and later ones are dropped silently.
    if (m_spawnDepth == 0) m_followUps = 0;
    if (m_spawnDepth > 0 && ++m_followUps > kMaxFollowUpsPerSpawn) {
        if (m_followUps == kMaxFollowUpsPerSpawn + 1) {
            GetLog()->Print(0, "weapons: a spawn made more than %d follow-ups; %s and the rest dropped\n",
                            kMaxFollowUpsPerSpawn, prototype.c_str());
        }
        return;
    }
    TPtr<CPWeaponObject> object;
    // A pool of size one holds only its prototype, so a clone is made. Otherwise the last idle
    // object, the one most recently returned, is taken, and the prototype stays at the front.
    if (pool.size() == 1) {
        object = CloneOf(*pool.front());
    } else {
        object = std::move(pool.back());
        pool.pop_back();
    }
    if (IWeaponsGame* game = IWeaponsGame::Installed(); game && Shakes(prototype)) game->ShakeCamera(position);
    // Any Spawn reached from inside Launch sees a depth above 0 and therefore counts as a
    // follow-up of this one.
    ++m_spawnDepth;
    // Pooled objects came back marked finished, so the flag is cleared before launching.
    object->SetFinished(false);
    object->Launch(position, direction, damage, std::move(source), extra, super);
    --m_spawnDepth;
    // The family keeps a plain pointer and m_live keeps the owning pointer. Follow-ups launched
    // inside Launch were filed before this object.
    m_families[static_cast<size_t>(object->GetFamily())]->Add(*object);
    m_live.push_back(std::move(object));
}

TPtr<CPWeaponObject> CPWeaponsSystem::CloneOf(CPWeaponObject& prototype) const {
    TPtr<CPWeaponObject> object = prototype.Clone();
    // The family is copied from the prototype so that Spawn can file the copy in the right family.
    object->SetFamily(prototype.GetFamily());
    return object;
}

void CPWeaponsSystem::FillPools() {
    std::vector<size_t> familyRoom(m_families.size(), 0);
    size_t liveRoom = m_live.size();
    for (auto& [name, pool] : m_pools) {
        if (pool.empty()) continue;
        const int32_t family = pool.front()->GetFamily();
        const bool explosion = family == kSExplosion || family == kGExplosion;
        const size_t room = explosion ? kPooledExplosions : kPooledObjects;
        // The +1 accounts for the prototype at the front. Example: an explosion pool that holds
        // only its prototype grows to 97 entries, 96 of them idle. Pools that are already larger
        // are left as they are.
        pool.reserve(room + 1);
        while (pool.size() < room + 1) pool.push_back(CloneOf(*pool.front()));
        // Counts every idle object, so the families and the live list can hold all of them at
        // once.
        familyRoom[static_cast<size_t>(family)] += pool.size() - 1;
        liveRoom += pool.size() - 1;
    }
    m_live.reserve(liveRoom);
    for (size_t family = 0; family < m_families.size(); ++family) m_families[family]->Reserve(familyRoom[family]);
}

void CPWeaponsSystem::Update() {
    CPRender* render = GetRender();
    TPtr<CPRenderBlock> block = render ? render->GetRenderBlock() : nullptr;
    // The streams keep their storage; only their quads from the last frame are dropped.
    m_quads.Clear();
    const WeaponDrawing drawing{block.Get(), m_quads};
    // Objects launched during the walk join their family and are reached in this same frame.
    for (bool updated = true; updated;) {
        updated = false;
        for (const std::unique_ptr<WeaponFamily>& family : m_families) {
            updated = family->UpdatePending(drawing) || updated;
        }
    }
    // The streams are handed over only after every object has added its quads.
    if (block) m_quads.HandOver(*block);
    ReturnFinished();
}

void CPWeaponsSystem::ReturnFinished() {
    // The families drop their pointers to finished objects before those objects move to the pools.
    for (const std::unique_ptr<WeaponFamily>& family : m_families) family->EndFrame();
    size_t kept = 0;
    // Compacts in place, keeping launch order. Finished objects go to the back of their name's
    // pool, where the next Spawn finds them first.
    for (size_t i = 0; i < m_live.size(); ++i) {
        TPtr<CPWeaponObject> object = std::move(m_live[i]);
        if (object->IsFinished()) {
            m_pools[object->GetName()].push_back(std::move(object));
        } else {
            m_live[kept++] = std::move(object);
        }
    }
    m_live.resize(kept);
}

void CPWeaponsSystem::Clear() {
    // Live objects are retired and then released. They do not go back to the pools.
    for (const TPtr<CPWeaponObject>& object : m_live) object->Retire();
    for (const std::unique_ptr<WeaponFamily>& family : m_families) family->Clear();
    m_live.clear();
}

const std::vector<TPtr<CPWeaponObject>>* CPWeaponsSystem::GetPool(const std::string& name) const {
    const auto found = m_pools.find(name);
    return found == m_pools.end() ? nullptr : &found->second;
}
