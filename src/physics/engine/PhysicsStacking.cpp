/*
 * Keeps the stacking structure that ConstrainPass solves from. A rigid body in the structure owns
 * a record from the record pool, and the record sits in a pooled stacking group, in the lone list,
 * or in no list. JoinStack merges records and whole groups as contacts connect them; UpdateStacks
 * marks settled groups, wakes bodies whose rest contacts fail and splits unsettled groups through
 * RebuildStack. BuildStackRows then gathers a group's bodies into m_bodyGroup and its resting rows
 * into the contact buffer.
 */
#include <initializer_list>

#include "physics/engine/PhysicsSimulator.h"

// Stacking groups: bodies resting on one another are joined into a group and solved together;
// bodies that rest only on the terrain or animated bodies are kept in the lone list.

PhysicsStackingRecord* PhysicsSimulator::TakeStackingRecord(PhysicsRigidBody* body) {
    // Null, logged at level 1 or above, when the record pool is empty.
    PhysicsStackingRecord* record = m_stackingRecordPool.Take();
    if (!record) {
        if (m_logLevel >= 1) {
            Message("Stacking Buffer full Error. Please contact techincal support\n");
            LogOutput(1);
        }
        return nullptr;
    }
    // The record starts in no list; only JoinStack or MoveToLoneList place it.
    record->visited = record->supportOnly = record->lostSupport = 0;
    record->group = nullptr;
    record->body = body;
    body->stackingRecord = record;
    return record;
}

void PhysicsSimulator::UnlinkRecord(PhysicsStackingRecord* record) {
    if (record->group) record->group->members.Unlink(record);
    record->group = nullptr;
}

void PhysicsSimulator::FreeStackingRecord(PhysicsStackingRecord* record) {
    if (!record) return;
    UnlinkRecord(record);
    // The body's back pointer is cleared only if it still names this record.
    if (record->body && record->body->stackingRecord == record) record->body->stackingRecord = nullptr;
    record->body = nullptr;
    m_stackingRecordPool.Return(record);
}

void PhysicsSimulator::FreeStackingGroup(PhysicsStackingGroup* group) {
    // Members are detached, not freed: their records keep a null group until the caller relinks or
    // frees them.
    while (PhysicsStackingRecord* record = group->members.head) {
        group->members.Unlink(record);
        record->group = nullptr;
    }
    m_stackingGroups.Unlink(group);
    m_stackingGroupPool.Return(group);
}

void PhysicsSimulator::MoveToLoneList(PhysicsStackingRecord* record) {
    if (record->group == &m_loneList) return;
    UnlinkRecord(record);
    record->group = &m_loneList;
    m_loneList.members.Append(record);
}

void PhysicsSimulator::JoinStack(PhysicsStackingRecord* record, PhysicsStackingRecord* other) {
    auto isStack = [this](const PhysicsStackingRecord* r) { return r->group && r->group != &m_loneList; };
    // The record's stack wins, then the other's; a new group is taken only when neither is in a
    // stack.
    PhysicsStackingGroup* target = isStack(record) ? record->group : (isStack(other) ? other->group : nullptr);
    if (!target) {
        target = m_stackingGroupPool.Take();
        if (!target) {
            // No group to be had: each body is solved alone on what it rests on.
            MoveToLoneList(record);
            // A supportOnly partner stays where it is rather than joining the lone list.
            if (!other->supportOnly) MoveToLoneList(other);
            return;
        }
        target->simulator = this;
        target->members.Clear();
        target->lone = target->allAtRest = target->solvedThisStep = 0;
        m_stackingGroups.Append(target);
    }
    for (PhysicsStackingRecord* member : {record, other}) {
        if (member->group == target) continue;
        PhysicsStackingGroup* former = member->group;
        // A member in another stack brings that whole stack: a record in a group of 3 and its
        // partner in a group of 2 give one group of 5, and the emptied group returns to the pool.
        if (former && former != &m_loneList) {
            while (PhysicsStackingRecord* moved = former->members.head) {
                former->members.Unlink(moved);
                moved->group = target;
                target->members.Append(moved);
            }
            m_stackingGroups.Unlink(former);
            m_stackingGroupPool.Return(former);
            continue;
        }
        UnlinkRecord(member);
        member->group = target;
        target->members.Append(member);
    }
}

void PhysicsSimulator::UpdateStacks() {
    for (PhysicsStackingGroup* group = m_stackingGroups.head; group; group = group->next) {
        // Settled only while every member is at rest and was not pushed last step; this must run
        // before pushedLastStep is cleared below.
        group->allAtRest = 1;
        for (PhysicsStackingRecord* record = group->members.head; record; record = record->next)
            if (!record->body->IsAtRest() || record->body->pushedLastStep) {
                group->allAtRest = 0;
                break;
            }
    }
    for (int32_t kind : {kRigidList, kParticleList}) {
        for (PhysicsBody* node = m_activeLists[kind].head; node; node = node->next) {
            auto* body = static_cast<PhysicsRigidBody*>(node);
            PhysicsStackingRecord* record = body->stackingRecord;
            if (!record || record->supportOnly) continue;
            // A result of 0 frees a lone record; 0 or 1 wakes a body at rest that has no joint
            // group.
            const int32_t valid = body->CheckRestContacts();
            body->pushedLastStep = 0;
            if (valid == 0 && record->group == &m_loneList) FreeStackingRecord(record);
            if (valid <= 1 && body->IsAtRest() && !body->jointGroup) body->Wake();
        }
    }
    // Each unsettled stack is split along its current contacts every fifth step.
    m_unsettledGroups.clear();
    // Unsettled groups are copied out first because RebuildStack frees groups and JoinStack
    // appends new ones to the list being walked.
    for (PhysicsStackingGroup* group = m_stackingGroups.head; group; group = group->next)
        if (!group->allAtRest) m_unsettledGroups.push_back(group);
    // Index i is rebuilt when i mod 5 equals the step counter mod 5: at step 7, indices 2, 7, 12
    // and so on.
    for (std::size_t i = 0; i < m_unsettledGroups.size(); ++i)
        if (static_cast<int64_t>(i % 5) == m_stepCounter % 5) RebuildStack(m_unsettledGroups[i]);
    PhysicsStackingGroup* next = nullptr;
    for (PhysicsStackingGroup* group = m_stackingGroups.head; group; group = next) {
        next = group->next;
        if (group->members.count == 0) FreeStackingGroup(group);
    }
}

void PhysicsSimulator::RebuildStack(PhysicsStackingGroup* group) {
    const int32_t solved = group->solvedThisStep;
    m_scratchRecords.clear();
    while (PhysicsStackingRecord* record = group->members.head) {
        group->members.Unlink(record);
        record->group = nullptr;
        m_scratchRecords.push_back(record);
    }
    FreeStackingGroup(group);
    for (PhysicsStackingRecord* record : m_scratchRecords) {
        // Records that lost support join nothing through their own contacts, though a partner's
        // contact can still pull them in.
        if (record->lostSupport) continue;
        for (PhysicsRestContact& contact : record->body->restContacts) {
            if (contact.state == PhysicsRestContact::kEmpty || !contact.otherBody || !contact.otherBody->IsRigid())
                continue;
            PhysicsStackingRecord* other = static_cast<PhysicsRigidBody*>(contact.otherBody)->stackingRecord;
            if (!other || other == record) continue;
            JoinStack(record, other);
            if (record->group && record->group != &m_loneList) record->group->solvedThisStep = solved;
        }
    }
    // A record left without a group was joined to nothing, so its body drops every rest contact
    // and its support count and the record is freed; lone-list records stay.
    for (PhysicsStackingRecord* record : m_scratchRecords) {
        if (record->group) continue;
        PhysicsRigidBody* body = record->body;
        for (PhysicsRestContact& contact : body->restContacts) body->DropRestContact(contact);
        body->supportCount = 0;
        FreeStackingRecord(record);
    }
}

void PhysicsSimulator::DissolveSmallStacks() {
    PhysicsStackingGroup* next = nullptr;
    for (PhysicsStackingGroup* group = m_stackingGroups.head; group; group = next) {
        next = group->next;
        // Groups of zero or one member are dissolved; a lone supportOnly member is freed, any
        // other goes to the lone list.
        if (group->members.count > 1) continue;
        PhysicsStackingRecord* member = group->members.head;
        FreeStackingGroup(group);
        if (!member) continue;
        if (member->supportOnly)
            FreeStackingRecord(member);
        else
            MoveToLoneList(member);
    }
}

void PhysicsSimulator::AddToBodyGroup(PhysicsRigidBody* body) {
    // inBodyGroup keeps each body in m_bodyGroup once; ClearBodyGroup must reset it before the
    // next stack, or those bodies would be skipped there.
    if (body->inBodyGroup) return;
    body->inBodyGroup = 1;
    m_bodyGroup.push_back(body);
}

void PhysicsSimulator::ClearBodyGroup() {
    for (PhysicsRigidBody* body : m_bodyGroup) body->inBodyGroup = 0;
    m_bodyGroup.clear();
}

void PhysicsSimulator::BuildStackRows(PhysicsStackingGroup& group) {
    // visited is cleared for the whole group first, so each connected part is walked once from its
    // first unvisited record.
    for (PhysicsStackingRecord* record = group.members.head; record; record = record->next) record->visited = 0;
    for (PhysicsStackingRecord* record = group.members.head; record; record = record->next) {
        if (record->visited) continue;
        AddToBodyGroup(record->body);
        if (!record->supportOnly) WalkStackRecord(*record);
    }
}

void PhysicsSimulator::WalkStackRecord(PhysicsStackingRecord& record) {
    // Lower bodies build their rows first, so the sweeps (last row first) reach the upper ones first.
    record.visited = 1;
    PhysicsRigidBody* body = record.body;
    for (PhysicsRestContact& contact : body->restContacts) {
        if (contact.state == PhysicsRestContact::kEmpty || !contact.otherBody || !contact.otherBody->IsRigid())
            continue;
        auto* other = static_cast<PhysicsRigidBody*>(contact.otherBody);
        PhysicsStackingRecord* otherRecord = other->stackingRecord;
        if (!otherRecord || otherRecord->visited) continue;
        AddToBodyGroup(other);
        // A supportOnly partner is marked and added but not walked, so the walk stops there.
        if (!otherRecord->supportOnly)
            WalkStackRecord(*otherRecord);
        else
            otherRecord->visited = 1;
    }
    body->BuildRestingRows(1);
}
