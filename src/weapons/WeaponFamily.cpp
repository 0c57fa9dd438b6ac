/*
 * Ends a family's frame by dropping its finished members and restarting the update position, and
 * empties the family on Clear.
 */
#include "weapons/WeaponFamily.h"

#include <algorithm>

void WeaponFamily::EndFrame() {
    m_members.erase(std::remove_if(m_members.begin(), m_members.end(),
                                   [](const CPWeaponObject* object) { return object->IsFinished(); }),
                    m_members.end());
    // Resetting lets the next frame's update start again from the first member.
    m_updated = 0;
}

void WeaponFamily::Clear() {
    m_members.clear();
    m_updated = 0;
}
