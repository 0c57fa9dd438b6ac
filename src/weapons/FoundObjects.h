#pragma once
#include <cstddef>
#include <vector>

#include "core/PSmartPointer.h"

class CPGameObject;

// The list one query of the world fills (IPWeaponWorld::QueryObjects, CollectObjectsInWedge),
// held while its caller reads what was found and emptied when the holder ends. The lists are
// shared by every weapon object and kept from query to query: a query that runs while another's
// list is held (a blast wrecks an object whose explosion queries its own surroundings) holds the
// next one. Each list starts with room for kRoom objects; a query that finds more grows its list
// to hold them all (nothing found is dropped) and the list keeps that room, so only a query that
// finds more than any before it at its depth takes the heap. The lists' memory does not depend on
// the level nor on how many weapon objects the pools hold. Game thread only.
class FoundObjects {
public:
    using Objects = std::vector<TPtr<CPGameObject>>;
    static constexpr size_t kRoom = 256;

    FoundObjects();
    ~FoundObjects();
    FoundObjects(const FoundObjects&) = delete;
    FoundObjects& operator=(const FoundObjects&) = delete;

    Objects& List() { return m_list; }

private:
    Objects& m_list;
};
