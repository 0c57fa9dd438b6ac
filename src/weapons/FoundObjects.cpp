#include "weapons/FoundObjects.h"

#include <deque>

#include "weapons/PWeaponsSystem.h"

namespace {

// A list for every depth queries reach while spawns nest (an update's query, then one per nested
// launch); a deeper one gets a new list, and a deque leaves the held lists where they are.
class SharedLists {
public:
    SharedLists() : m_lists(CPWeaponsSystem::kMaxSpawnDepth + 1) {
        for (FoundObjects::Objects& list : m_lists) list.reserve(FoundObjects::kRoom);
    }

    FoundObjects::Objects& Take() {
        if (m_held == m_lists.size()) m_lists.emplace_back().reserve(FoundObjects::kRoom);
        return m_lists[m_held++];
    }
    void Give(FoundObjects::Objects& list) {
        list.clear();
        --m_held;
    }

private:
    std::deque<FoundObjects::Objects> m_lists;
    size_t m_held = 0;
};

SharedLists g_lists;

}  // namespace

FoundObjects::FoundObjects() : m_list(g_lists.Take()) {}

FoundObjects::~FoundObjects() { g_lists.Give(m_list); }
