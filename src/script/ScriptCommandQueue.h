#pragma once
#include <cstddef>
#include <vector>

#include "script/PScriptCommand.h"

// A script's waiting commands, first in, first out. The commands live in slots that keep their
// storage when a command leaves: a queue that has once held as many commands as it holds now
// copies a new one into a free slot's strings, which allocates nothing unless the new name or
// parameters need more room than the slot ever had. A queue starts with kStartSlots slots, each
// with room for a name of kNameRoom characters and for 8 parameters of kTextRoom characters.
class CPScriptCommandQueue {
public:
    static constexpr size_t kStartSlots = 16;
    static constexpr size_t kNameRoom = 32;
    static constexpr size_t kSlotParameters = 8;

    CPScriptCommandQueue();
    // Copies the command in behind the others.
    void Push(const CPScriptCommand& command);
    // Lets the oldest command go; nothing when the queue is empty.
    void PopOldest();
    // The oldest command; the queue must not be empty.
    const CPScriptCommand& Oldest() const { return m_slots[m_oldest]; }
    size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

private:
    // Adds a slot behind the last command of a full queue.
    void Grow();
    // A new slot at the end, with room for a usual command.
    void AddSlot();

    std::vector<CPScriptCommand> m_slots;
    size_t m_oldest = 0;
    size_t m_count = 0;
};
