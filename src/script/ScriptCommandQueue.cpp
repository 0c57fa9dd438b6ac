#include "script/ScriptCommandQueue.h"

#include <algorithm>

#include "core/TextRoom.h"

CPScriptCommandQueue::CPScriptCommandQueue() {
    m_slots.reserve(kStartSlots);
    for (size_t slot = 0; slot < kStartSlots; ++slot) AddSlot();
}

void CPScriptCommandQueue::Push(const CPScriptCommand& command) {
    if (m_count == m_slots.size()) Grow();
    CPScriptCommand& slot = m_slots[(m_oldest + m_count) % m_slots.size()];
    // Assignment writes over the slot's strings, keeping their storage where it is large enough.
    slot.command = command.command;
    slot.params = command.params;
    ++m_count;
}

void CPScriptCommandQueue::PopOldest() {
    if (m_count == 0) return;
    m_oldest = (m_oldest + 1) % m_slots.size();
    --m_count;
    // An emptied queue starts again at the first slot: a script that reads all its commands
    // every frame reuses the same few slots, whose strings have grown to its commands.
    if (m_count == 0) m_oldest = 0;
}

void CPScriptCommandQueue::Grow() {
    std::rotate(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(m_oldest), m_slots.end());
    m_oldest = 0;
    AddSlot();
}

void CPScriptCommandQueue::AddSlot() {
    // Room for a usual command from the start, so that a slot that held a short one takes a
    // longer name ("update_game_interface"), parameter list (an enemy's death: its kind and
    // position) or a shown message without growing.
    CPScriptCommand& slot = m_slots.emplace_back();
    slot.command.reserve(kNameRoom);
    slot.params.Reserve(kSlotParameters, kTextRoom);
}
