// The query lists the weapon objects share: a query run while another's list is held (however
// deep) fills a list of its own, and every list comes back empty.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Render/PGameObject.h"
#include "weapons/FoundObjects.h"
#include "weapons/PWeaponsSystem.h"

namespace {

using Objects = FoundObjects::Objects;

// Holds a list, which must come empty, puts the object of its depth in, nests one deeper and
// checks that its list still holds just that object.
void Nest(size_t depth, const Objects& objects, std::set<const Objects*>& lists) {
    if (depth == objects.size()) return;
    FoundObjects found;
    EXPECT_TRUE(found.List().empty()) << "depth " << depth;
    lists.insert(&found.List());
    found.List().push_back(objects[depth]);
    Nest(depth + 1, objects, lists);
    EXPECT_EQ(found.List(), Objects{objects[depth]}) << "depth " << depth;
}

TEST(FoundObjectsTest, NestedQueriesHoldListsOfTheirOwnEvenBeyondTheSpawnDepthAndGiveThemBackEmpty) {
    Objects objects;
    for (int32_t depth = 0; depth < CPWeaponsSystem::kMaxSpawnDepth + 3; ++depth) {
        objects.emplace_back(new CPGameObject("o" + std::to_string(depth)));
    }
    std::set<const Objects*> lists;
    Nest(0, objects, lists);
    EXPECT_EQ(lists.size(), objects.size());
    Nest(0, objects, lists);  // the same lists again, emptied
    EXPECT_EQ(lists.size(), objects.size());
}

}  // namespace
