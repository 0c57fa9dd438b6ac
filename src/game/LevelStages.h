#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "core/PSmartPointer.h"
#include "game/LevelRecordName.h"
#include "math/PVector3.h"

class CPCamera;
class CPGameObject;
class CPMiniMap;

// One check point of the level, in file order.
struct SPCheckPoint {
    std::string numberText;  // what follows "chk" in the object's name: digits or "-"
    int32_t number = 0;      // numberText as a number
    TPtr<CPGameObject> object;
};

// A mission's way through the level: its stages, each opened when its targets are destroyed
// (its gates leave the world), and its check points, shown one at a time and reached in file
// order, with their barriers, glass walls, gates and targets. The objects are filed in lists
// chosen by the name prefixes of the level file (LevelRecordName.h), kListCount of each kind.
// Whenever gates or barriers go, the interface hears where they stand in words the player can
// place: a check point's barriers and gates belong to it, a stage's gates to the check point
// nearest to them; those of the last check point are the finish's (the text of
// "gate_open_finish"), the others lie in a direction from the car as the view shows it at that
// moment (the text of "gate_open" with "{where}" replaced by the text of the direction's key,
// ViewDirection.h, and "{n}" by the check point's number); without those texts, the text of "ffd".
// While such a message shows, its words follow the view: when the direction changes, the
// interface hears "mission_text_turned" with the new words and the words they replace.
class LevelStages {
public:
    // Stages and check points a level can have, numbered from 0.
    static constexpr int32_t kListCount = 20;
    using ObjectList = std::list<TPtr<CPGameObject>>;
    using ObjectLists = std::array<ObjectList, kListCount>;
    using CheckPoints = std::list<SPCheckPoint>;

    LevelStages();
    LevelStages(const LevelStages&) = delete;
    LevelStages& operator=(const LevelStages&) = delete;

    // The car from which the gates' directions are told, and the view (the chase camera) whose
    // heading they are told in; without either, none is told.
    void SetViewer(const TPtr<CPGameObject>& car, const TPtr<CPCamera>& view);
    // The level's load files a check point (after those before it in the file) and the objects
    // of the lists.
    void AddCheckPoint(SPCheckPoint point);
    // Appends the object to list index (0..kListCount - 1) of the kind (not LevelList::None).
    void Add(LevelList list, int32_t index, const TPtr<CPGameObject>& object);
    // List index of the kind becomes objects.
    void SetList(LevelList list, int32_t index, ObjectList objects);
    // The lists of a kind (not LevelList::None).
    const ObjectLists& Lists(LevelList list) const;
    // List index of the kind, or null when the index is outside the lists.
    const ObjectList* ListAt(LevelList list, int32_t index) const;
    // The targets of the current stage and of the current check point, or null past the lists.
    const ObjectList* StageTargets() const { return ListAt(LevelList::StageTarget, m_stageIndex); }
    const ObjectList* CheckPointTargets() const { return ListAt(LevelList::CheckPointTarget, m_checkPointIndex); }

    const CheckPoints& GetCheckPoints() const { return m_checkPoints; }
    // The check point shown or next to be shown; null after the last one.
    const SPCheckPoint* NextCheckPoint() const;
    // The shown check-point object; null when none is shown.
    const TPtr<CPGameObject>& CurrentCheckPoint() const { return m_current; }
    // The object becomes the shown check point as it is (a mission's set-up, the tests').
    void SetCurrentCheckPoint(const TPtr<CPGameObject>& object) { m_current = object; }
    // Check points reached since the start; the current stage.
    int32_t CheckPointIndex() const { return m_checkPointIndex; }
    void SetCheckPointIndex(int32_t index) { m_checkPointIndex = index; }
    int32_t StageIndex() const { return m_stageIndex; }
    void SetStageIndex(int32_t index) { m_stageIndex = index; }
    // Where the last check point reached stands.
    const PVector3& RespawnPoint() const { return m_respawnPoint; }
    void SetRespawnPoint(const PVector3& point) { m_respawnPoint = point; }

    // True when the object is a target of the current stage.
    bool IsStageTarget(const CPGameObject* object) const;
    // Whether damage to the object counts now: it is a target of the current check point when it
    // belongs to one (checkPoint >= 0), else of the current stage.
    bool IsCurrentTarget(const CPGameObject& object, int32_t checkPoint) const;
    // Takes a destroyed object off the target lists of the current stage and the current check
    // point; the stage opens when its list empties, the check point's barrier clears when its
    // list empties.
    void RemoveTarget(const CPGameObject* object);
    // Opens the current stage: its gates leave the world, the interface hears of it and the next
    // stage becomes current; false when the stage has no gates.
    bool OpenStage();
    // The barriers of the current check point leave the world; the interface hears of it.
    void ClearCheckPointBarrier();
    // On: the glass walls of the check point just reached come into the world. Off: they leave
    // it and their list is emptied.
    void SetCheckPointGlass(bool on);
    // The barriers of the current check point come into the world.
    void AddCheckPointObjects();
    // The gates of the check point just reached leave the world; the interface hears of it.
    void RemoveCheckPointObjects();

    // The level starts: the first check point is shown and the minimap (when there is one)
    // points to it.
    void ShowFirst(CPMiniMap* miniMap);
    // Shows the next check point (the script function ShowCheckPoint): the glass walls go, the
    // minimap points to it, its barriers come and the gates of the one reached go. After the
    // last one there is no current check point.
    void ShowNext(CPMiniMap* miniMap);
    // A frame of frameSeconds went by: while a gate's message in words of a direction shows, they
    // follow the view (the class's comment).
    void FollowView(float frameSeconds);
    // When the car's body overlaps the shown check point's frame (CheckPointFrame.h), it is reached: it
    // becomes the respawn point and hides, sparks fly, the scripts hear "check_point", the
    // minimap loses its target and the glass walls of the check point come.
    void TestReached(const CPGameObject& car, CPMiniMap* miniMap);

    // Takes an object out of the world: out of streaming and ray tests, inactive, without a body.
    static void RemoveFromWorld(CPGameObject& object);
    // A destroyed target falls: all of it but its fire is hidden, and it leaves the ray tests and
    // the physics world, so nothing of it stops the car or a shot.
    static void TakeDown(CPGameObject& target);
    // Brings an object into the world: shown, in streaming and ray tests, active, with a body of
    // the barrier class when it has physics data.
    static void BringIntoWorld(CPGameObject& object);

private:
    // The lists of a kind, as const as self.
    template <class Self>
    static auto& ListsOf(Self& self, LevelList list);
    // The check point at index (file order), or null outside them.
    const SPCheckPoint* CheckPointAt(int32_t index) const;
    // The check point nearest to the point (by x and y), or null when there is none.
    const SPCheckPoint* NearestCheckPoint(const PVector3& point) const;
    // Tells the interface that the gate at the point, belonging to the check point (or to none),
    // went.
    void AnnounceGate(const SPCheckPoint* point, const PVector3& gate);
    // The key of the direction in which the gate lies as the view shows it; null without a car or
    // a view.
    const char* GateDirectionKey(const PVector3& gate) const;
    // Makes the text of "gate_open" for the check point's gate lying toward whereKey (null: no
    // direction) into text; false when there is none to make.
    bool MakeGateText(const SPCheckPoint& point, const char* whereKey, std::string& text) const;
    // Erases the object from the list; true when the list was emptied by it.
    static bool EraseTarget(ObjectList& list, const CPGameObject* object);

    ObjectLists m_checkPointGlass;
    ObjectLists m_stageGates;
    ObjectLists m_stageTargets;
    ObjectLists m_checkPointBarriers;
    ObjectLists m_checkPointTargets;
    ObjectLists m_checkPointGates;
    CheckPoints m_checkPoints;
    // The check point shown or next to be shown; m_checkPoints.end() after the last one.
    CheckPoints::iterator m_next = m_checkPoints.end();
    int32_t m_checkPointIndex = 0;
    TPtr<CPGameObject> m_current;
    TPtr<CPGameObject> m_car;
    TPtr<CPCamera> m_view;
    int32_t m_stageIndex = 0;
    PVector3 m_respawnPoint{0.0f, 0.0f, 0.0f};
    // The gate's message being made, with room for one from the level's start.
    std::string m_announcement;
    // The gate whose message in words of a direction shows: its check point, where it stands, the
    // direction's key the words give and how long they still show.
    struct GateMessage {
        const SPCheckPoint* point = nullptr;
        PVector3 gate{0.0f, 0.0f, 0.0f};
        const char* where = nullptr;
        float secondsLeft = 0.0f;
    };
    GateMessage m_gateMessage;
    // The message in the turned view's words, and the command's parameters that carry it.
    std::string m_turned;
    std::string m_turnedParams;
};
