/*
 * Runs the level's progress through stages and check points. LevelScene files objects at load by
 * list and index; the last stage target destroyed opens that stage's gates and moves to the next
 * stage, and the last check-point target destroyed clears that point's barriers. Check points are
 * walked in filing order by m_next and m_checkPointIndex. ShowFirst resets the walk, TestReached
 * passes the current point when the car is in its frame and raises its glass walls, and ShowNext
 * drops those walls, shows the next point, brings in its barriers and opens the passed point's
 * gates. Each opening is announced to the gamemenu script, and FollowView refreshes the direction
 * words while the message shows.
 */
#include "game/LevelStages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "Render/PGameObject.h"
#include "game/CheckPointFrame.h"
#include "game/LevelStreaming.h"
#include "game/PCamera.h"
#include "game/PGameData.h"
#include "game/PMiniMap.h"
#include "game/ViewDirection.h"
#include "core/TextRoom.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "script/PScriptManager.h"
#include "weapons/PWeaponsSystem.h"

namespace {

constexpr int32_t kBarrierClass = 3;
constexpr PVector3 kUp{0.0f, 0.0f, 1.0f};
// The keys of the gates' messages in the string table, made with the program (a key longer than
// a string's inline buffer made at each message would take the heap).
const std::string kGateOpenKey = "gate_open";
const std::string kGateOpenFinishKey = "gate_open_finish";
// Stands for any missing text; it is returned by reference, so it has to outlive every caller.
const std::string kNoText;
// How long the HUD shows a message (gamemenu.lua): while a gate's shows, its words follow the view.
constexpr float kGateMessageSeconds = 4.0f;

void SparksAt(const PVector3& point) {
    if (CPWeaponsSystem* weapons = GetWeaponsSystem()) {
        // Does nothing when there is no weapons system.
        weapons->Spawn("check_sparks", point, kUp, -1.0f, nullptr, nullptr, false);
    }
}

void SendMissionText(const char* key) {
    CPScriptManager* scripts = GetScriptManager();
    CPGameData* data = GetGameData();
    if (scripts && data) scripts->SendCommandByName("gamemenu", "mission_text", data->GetText(key));
}

// Replaces every "{name}" in the text with the value.
void Fill(std::string& text, std::string_view field, const std::string& value) {
    // The search resumes after the inserted value, so a value that itself contains the field is
    // not filled again.
    for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size())) {
        text.replace(at, field.size(), value);
    }
}

// Shows or hides an object and everything below it.
void Show(CPGameObject& object, bool shown) { object.SetEnabled(shown); }

// Hides the object's "glass" child when it has one; otherwise the object itself when hideSelf,
// or when its own name is "glass".
void HideGlass(CPGameObject& object, bool hideSelf) {
    // A child named glass is hidden in place of the object, whatever hideSelf says.
    if (const TPtr<CPGameObject> glass = object.GetChild("glass")) {
        Show(*glass, false);
    } else if (hideSelf || object.GetName() == "glass") {
        Show(object, false);
    }
}

// Hides the glass of every object of the list, takes them out of the world and empties it.
void ClearList(LevelStages::ObjectList& list, bool hideSelf) {
    // Each object is hidden and taken out, then the list is emptied, so the same list cannot be
    // opened twice.
    for (const TPtr<CPGameObject>& object : list) {
        HideGlass(*object, hideSelf);
        LevelStages::RemoveFromWorld(*object);
    }
    list.clear();
}

// In ray tests and streaming, active, and with a body of the barrier class at the object's pose
// and of its mass.
void EnterWorld(CPGameObject& object) {
    // Reverses RemoveFromWorld step by step and sets the barrier collision class on the body.
    object.SetCollision(true);
    object.Activate(LevelStreaming::kObjectPriority);
    if (CPPhysicData* data = PhysicDataOf(object)) {
        data->AddToWorld();
        data->SetBodyCollisionClass(kBarrierClass);
    }
}

}  // namespace

LevelStages::LevelStages() {
    // Room for kTextRoom characters in each text, and for two texts and a comma in the turned
    // parameters, so FollowView builds them without reallocating while they fit.
    m_announcement.reserve(kTextRoom);
    m_turned.reserve(kTextRoom);
    m_turnedParams.reserve(2 * kTextRoom + 1);
}

void LevelStages::SetViewer(const TPtr<CPGameObject>& car, const TPtr<CPCamera>& view) {
    m_car = car;
    m_view = view;
}

const char* LevelStages::GateDirectionKey(const PVector3& gate) const {
    // Null while no car or view is set; then no direction word is used.
    return m_car && m_view ? ViewDirectionKey(m_car->GetPosition(), gate, m_view->heading) : nullptr;
}

bool LevelStages::MakeGateText(const SPCheckPoint& point, const char* whereKey, std::string& text) const {
    const CPGameData* data = GetGameData();
    // The texts are looked up, not copied: the message is made in storage the stages keep.
    const auto found = [data](const std::string& key) -> const std::string& {
        const std::string* entry = data ? data->FindText(key) : nullptr;
        return entry ? *entry : kNoText;
    };
    text = found(kGateOpenKey);
    const std::string& where = whereKey ? found(whereKey) : kNoText;
    // A template that needs a direction word without having one gives no text, so the caller falls
    // back; with no car set, for example, where is empty.
    if (text.find("{where}") != std::string::npos && where.empty()) text.clear();
    Fill(text, "{where}", where);
    Fill(text, "{n}", point.numberText);
    return !text.empty();
}

void LevelStages::AnnounceGate(const SPCheckPoint* point, const PVector3& gate) {
    // Any message still following the view ends here.
    m_gateMessage = {};
    CPScriptManager* scripts = GetScriptManager();
    CPGameData* data = GetGameData();
    if (!scripts || !data) return;
    // The last check point's gate uses the finish text when the table holds a non-empty one; that
    // message does not follow the view.
    const bool finish = point && point == &m_checkPoints.back();
    const std::string* finishText = finish ? data->FindText(kGateOpenFinishKey) : nullptr;
    if (finishText && !finishText->empty()) {
        m_announcement = *finishText;
    } else if (const char* where = GateDirectionKey(gate); point && MakeGateText(*point, where, m_announcement)) {
        // Only a directional gate text is refreshed by FollowView, for kGateMessageSeconds.
        m_gateMessage = {point, gate, where, kGateMessageSeconds};
    } else {
        // Without a finish or gate text, the text under a fixed key is sent instead.
        SendMissionText("ffd");
        return;
    }
    scripts->SendCommandByName("gamemenu", "mission_text", m_announcement);
}

void LevelStages::FollowView(float frameSeconds) {
    if (m_gateMessage.secondsLeft <= 0.0f) return;
    m_gateMessage.secondsLeft -= frameSeconds;
    const char* where = GateDirectionKey(m_gateMessage.gate);
    // Nothing is sent while the direction word is unknown or unchanged (compared by content); the
    // countdown still runs.
    if (!where || (m_gateMessage.where && std::string_view(where) == m_gateMessage.where)) return;
    CPScriptManager* scripts = GetScriptManager();
    if (!scripts || !MakeGateText(*m_gateMessage.point, where, m_turned)) return;
    m_gateMessage.where = where;
    // The parameters are the new text, a comma and the text shown so far; the swap then makes the
    // new text current and keeps the old buffer for reuse.
    m_turnedParams.assign(m_turned).append(",").append(m_announcement);
    scripts->SendCommandByName("gamemenu", "mission_text_turned", m_turnedParams);
    m_announcement.swap(m_turned);
}

void LevelStages::AddCheckPoint(SPCheckPoint point) {
    m_checkPoints.push_back(std::move(point));
    // When m_next is at the end, as after the last point has been passed, it moves back to the
    // first point.
    if (m_next == m_checkPoints.end()) m_next = m_checkPoints.begin();
}

template <class Self>
auto& LevelStages::ListsOf(Self& self, LevelList list) {
    switch (list) {
        case LevelList::StageGate: return self.m_stageGates;
        case LevelList::StageTarget: return self.m_stageTargets;
        case LevelList::CheckPointGlass: return self.m_checkPointGlass;
        case LevelList::CheckPointBarrier: return self.m_checkPointBarriers;
        case LevelList::CheckPointTarget: return self.m_checkPointTargets;
        case LevelList::CheckPointGate:
        case LevelList::None: break;
    }
    return self.m_checkPointGates;
}

const LevelStages::ObjectLists& LevelStages::Lists(LevelList list) const { return ListsOf(*this, list); }

void LevelStages::Add(LevelList list, int32_t index, const TPtr<CPGameObject>& object) {
    // The index is not range-checked here, so it must lie in 0 to kListCount - 1.
    ListsOf(*this, list)[static_cast<size_t>(index)].push_back(object);
}

void LevelStages::SetList(LevelList list, int32_t index, ObjectList objects) {
    ListsOf(*this, list)[static_cast<size_t>(index)] = std::move(objects);
}

const LevelStages::ObjectList* LevelStages::ListAt(LevelList list, int32_t index) const {
    // Null for an index outside 0 to kListCount - 1, such as index - 1 before the first check
    // point is reached.
    if (index < 0 || index >= kListCount) return nullptr;
    return &Lists(list)[static_cast<size_t>(index)];
}

const SPCheckPoint* LevelStages::NextCheckPoint() const { return m_next == m_checkPoints.end() ? nullptr : &*m_next; }

const SPCheckPoint* LevelStages::CheckPointAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_checkPoints.size()) return nullptr;
    return &*std::next(m_checkPoints.begin(), index);
}

const SPCheckPoint* LevelStages::NearestCheckPoint(const PVector3& point) const {
    const SPCheckPoint* nearest = nullptr;
    float best = 0.0f;
    for (const SPCheckPoint& candidate : m_checkPoints) {
        if (!candidate.object) continue;
        const PVector3 to = candidate.object->GetPosition() - point;
        // Squared distance in x and y only: height is ignored, and on a tie the earlier point
        // stays.
        const float distance = to.x * to.x + to.y * to.y;
        if (!nearest || distance < best) {
            nearest = &candidate;
            best = distance;
        }
    }
    return nearest;
}

bool LevelStages::IsStageTarget(const CPGameObject* object) const {
    const ObjectList* targets = StageTargets();
    return targets && std::find(targets->begin(), targets->end(), object) != targets->end();
}

bool LevelStages::IsCurrentTarget(const CPGameObject& object, int32_t checkPoint) const {
    // A target with a check-point number is current only for the check point now awaited; one with
    // a negative number must be among the current stage's targets.
    if (checkPoint >= 0) return checkPoint == m_checkPointIndex;
    return IsStageTarget(&object);
}

bool LevelStages::EraseTarget(ObjectList& list, const CPGameObject* object) {
    const auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end()) return false;
    list.erase(found);
    // True only when the object was in the list and was its last entry, so the opening that
    // follows happens once.
    return list.empty();
}

void LevelStages::RemoveTarget(const CPGameObject* object) {
    // A target may be in both lists, so each list is checked.
    if (StageTargets() && EraseTarget(m_stageTargets[static_cast<size_t>(m_stageIndex)], object)) OpenStage();
    if (CheckPointTargets() && EraseTarget(m_checkPointTargets[static_cast<size_t>(m_checkPointIndex)], object)) {
        ClearCheckPointBarrier();
    }
}

// Static, so LevelScene also calls it while building.
void LevelStages::RemoveFromWorld(CPGameObject& object) {
    object.SetCollision(false);
    object.Deactivate();
    if (CPPhysics* physics = GetPhysics()) physics->DeactivateObject(TPtr<CPGameObject>(&object));
    if (CPPhysicData* data = PhysicDataOf(object)) data->RemoveFromWorld();
}

// Unlike RemoveFromWorld, the target is not deactivated, and children named flame stay shown.
void LevelStages::TakeDown(CPGameObject& target) {
    target.SetVisible(false);
    for (const TPtr<CPGameObject>& child : target.GetChildren()) {
        if (child->GetName() != "flame") Show(*child, false);
    }
    target.SetCollision(false);
    if (CPPhysicData* data = PhysicDataOf(target)) data->RemoveFromWorld();
}

void LevelStages::BringIntoWorld(CPGameObject& object) {
    Show(object, true);
    EnterWorld(object);
}

bool LevelStages::OpenStage() {
    if (!ListAt(LevelList::StageGate, m_stageIndex) || m_stageGates[m_stageIndex].empty()) return false;
    // The gate's position is read before its list is emptied.
    const PVector3 gate = m_stageGates[m_stageIndex].front()->GetPosition();
    ClearList(m_stageGates[m_stageIndex], false);
    // The announcement names the check point nearest the gate; after it, the next stage becomes
    // current.
    AnnounceGate(NearestCheckPoint(gate), gate);
    ++m_stageIndex;
    return true;
}

void LevelStages::ClearCheckPointBarrier() {
    if (!ListAt(LevelList::CheckPointBarrier, m_checkPointIndex) || m_checkPointBarriers[m_checkPointIndex].empty()) {
        return;
    }
    const PVector3 gate = m_checkPointBarriers[m_checkPointIndex].front()->GetPosition();
    ClearList(m_checkPointBarriers[m_checkPointIndex], false);
    AnnounceGate(CheckPointAt(m_checkPointIndex), gate);
}

// The glass walls and gates of check point c are filed under c - 1: those of the check point
// just reached are at m_checkPointIndex - 1, and there are none before the first is reached.
void LevelStages::SetCheckPointGlass(bool on) {
    if (!ListAt(LevelList::CheckPointGlass, m_checkPointIndex - 1)) return;
    ObjectList& walls = m_checkPointGlass[m_checkPointIndex - 1];
    for (const TPtr<CPGameObject>& wall : walls) {
        const TPtr<CPGameObject> glass = wall->GetChild("glass");
        if (on) {
            if (glass) Show(*glass, true);
            EnterWorld(*wall);
        } else {
            if (glass) Show(*glass, false);
            RemoveFromWorld(*wall);
        }
    }
    if (!on) walls.clear();
}

void LevelStages::AddCheckPointObjects() {
    // Barriers of the check point now awaited; at load, all but barrier 0 were kept out of the
    // world.
    if (!ListAt(LevelList::CheckPointBarrier, m_checkPointIndex)) return;
    for (const TPtr<CPGameObject>& barrier : m_checkPointBarriers[m_checkPointIndex]) BringIntoWorld(*barrier);
}

void LevelStages::RemoveCheckPointObjects() {
    if (!ListAt(LevelList::CheckPointGate, m_checkPointIndex - 1) || m_checkPointGates[m_checkPointIndex - 1].empty()) {
        return;
    }
    const PVector3 gate = m_checkPointGates[m_checkPointIndex - 1].front()->GetPosition();
    // hideSelf is true here, so a gate without a glass child is hidden whole.
    ClearList(m_checkPointGates[m_checkPointIndex - 1], true);
    AnnounceGate(CheckPointAt(m_checkPointIndex - 1), gate);
}

void LevelStages::ShowFirst(CPMiniMap* miniMap) {
    m_next = m_checkPoints.begin();
    m_checkPointIndex = 0;
    m_current = m_checkPoints.empty() ? nullptr : m_checkPoints.front().object;
    if (m_current) m_current->SetVisible(true);
    if (miniMap) miniMap->SetTarget(m_current);
}

void LevelStages::ShowNext(CPMiniMap* miniMap) {
    // Drops the glass walls raised when the last point was reached; before the first is reached
    // there are none, because index - 1 is out of range.
    SetCheckPointGlass(false);
    // Past the last point nothing is targeted.
    if (m_next == m_checkPoints.end()) {
        m_current = nullptr;
        if (miniMap) miniMap->SetTarget(nullptr);
        return;
    }
    m_current = m_next->object;
    m_current->SetVisible(true);
    if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByCategory("main", "say_show", "");
    if (miniMap) miniMap->SetTarget(m_current);
    SparksAt(m_current->GetPosition());
    // The new point's barriers come in before the passed point's gates open.
    AddCheckPointObjects();
    RemoveCheckPointObjects();
}

void LevelStages::TestReached(const CPGameObject& car, CPMiniMap* miniMap) {
    // Nothing to test before ShowFirst or ShowNext has set a current point, or once all points are
    // passed.
    if (!m_current || m_next == m_checkPoints.end()) return;
    if (!IsInCheckPointFrame(car, *m_current)) return;
    const PVector3 point = m_current->GetPosition();
    m_respawnPoint = point;
    SparksAt(point);
    m_current->SetVisible(false);
    char text[160];
    // The parameters are the number text, x, y and the index before it advances, for example
    // "2,10.000000,-5.000000,1"; anything longer than 159 characters is cut.
    std::snprintf(text, sizeof(text), "%s,%f,%f,%d", m_next->numberText.c_str(), point.x, point.y, m_checkPointIndex);
    if (CPScriptManager* scripts = GetScriptManager()) {
        scripts->SendCommandByCategory("level", "check_point", text);
        scripts->SendCommandByName("gamemenu", "check_point", text);
        scripts->SendCommandByCategory("main", "say_point", "");
    }
    // Advancing first makes index - 1 the point just reached, which is what SetCheckPointGlass
    // reads.
    ++m_next;
    ++m_checkPointIndex;
    if (miniMap) miniMap->SetTarget(nullptr);
    m_current = nullptr;
    SetCheckPointGlass(true);
}
