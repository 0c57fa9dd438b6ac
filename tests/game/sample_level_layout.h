#pragma once
// What the layout tests of the sample levels share: the sample levels and the worked example of
// docs/modding.md, the car's size against the level's objects, and the level's objects that stay
// (a wall, a box) told from those that go with a stage or a check point (a gate, a barrier, a
// glass wall, a tower).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "LevelText.h"
#include "Render/PGameObject.h"
#include "Render/PRayQuery.h"
#include "game/LevelFile.h"
#include "game/PLevel.h"
#include "support/WorkingFolder.h"

namespace samplelayout {

// The sample levels and the worked example of docs/modding.md, which WriteExampleLevel writes.
constexpr const char* kLayoutLevels[] = {"level1", "level2", "level3", "level4"};

// Writes the worked example of docs/modding.md (docs/example/level4) into the working folder as
// level4: its level, read from its text by the level tool's reader, and its own model.
inline void WriteExampleLevel(const testsupport::WorkingFolder& folder) {
    const std::filesystem::path example = VX_MODDING_EXAMPLE;
    SPLevelFile level;
    std::string error;
    ASSERT_TRUE(vxlevel::ParseLevelText(testsupport::ReadBytes(example / "level4.txt"), level, error)) << error;
    const std::vector<uint8_t> bytes = WriteLevelFile(level);
    folder.Write("data/levels/level4.lvl", std::string(bytes.begin(), bytes.end()));
    folder.Write("data/meshes/level4.rdf", testsupport::ReadBytes(example / "level4.rdf"));
}

// The car is 1.8 wide; its body meets the level's objects at this height.
constexpr float kCarHalfWidth = 0.9f;
constexpr float kCarBodyHeight = 0.8f;
constexpr float kRim = 1.0f;  // the border's fence stands at the level's side

// The lists whose objects go with a stage or a check point.
constexpr LevelList kListsThatGo[] = {LevelList::StageGate,         LevelList::StageTarget,
                                      LevelList::CheckPointGlass,   LevelList::CheckPointBarrier,
                                      LevelList::CheckPointTarget,  LevelList::CheckPointGate};

// Whether the object goes with a stage or a check point.
inline bool Goes(const CPLevel& level, const CPGameObject* object) {
    for (const LevelList list : kListsThatGo) {
        for (const CPLevel::ObjectList& objects : level.Stages().Lists(list)) {
            if (std::find(objects.begin(), objects.end(), object) != objects.end()) return true;
        }
    }
    return false;
}

// Whether the point lies beyond the border's fence, where no car comes.
inline bool BeyondTheBorder(const CPLevel& level, const PVector3& point) {
    return std::fabs(point.x) > level.Scene().Width() / 2.0f - kRim ||
           std::fabs(point.y) > level.Scene().Depth() / 2.0f - kRim;
}

// The first object that stays which the segment meets, described, or empty.
inline std::string FirstStayingObject(CPLevel& level, PVector3 from, const PVector3& direction, float length) {
    while (length > 0.0f) {
        SPRayQuery query;
        query.origin = from;
        query.direction = direction;
        query.distance = length;
        if (!level.Queries().CrossRay(query, false, false)) return {};
        const CPGameObject* hit = query.hitOwner ? query.hitOwner.Get() : query.hitObject.Get();
        if (!Goes(level, hit)) {
            std::ostringstream text;
            text << (hit ? hit->GetName() : std::string("?")) << " at (" << query.hitPoint.x << ", " << query.hitPoint.y
                 << ")";
            return text.str();
        }
        const float past = query.distance + 0.01f;
        from = from + direction * past;
        length -= past;
    }
    return {};
}

}  // namespace samplelayout
