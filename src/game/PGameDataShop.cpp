// The game data's shop: the automatic purchase.
#include <algorithm>
#include <cstdint>

#include "game/PGameData.h"

namespace {

// The number of shop presets each mission unlocks.
constexpr int64_t kPresetsPerMission = 3;

}  // namespace

bool CPGameData::BuyBestPreset() {
    if (mission <= 0 || shopPresets.empty()) return false;
    // The current setup counts toward the budget as a trade-in: money 100 and a setup worth 50
    // allow presets worth up to 150, and the change is what remains.
    const float budget = money + GetLoadoutValue(editedSetup);
    const int64_t last = static_cast<int64_t>(shopPresets.size()) - 1;
    // Mission m unlocks indices 0 to 3m-1, capped at the list's end. The walk runs from the
    // highest unlocked index down, so the first preset that fits the budget is the one bought.
    for (int64_t i = std::min(kPresetsPerMission * mission - 1, last); i >= 0; --i) {
        const SPCarSetup& preset = shopPresets[static_cast<size_t>(i)];
        const float value = GetLoadoutValue(preset);
        if (value > budget) continue;
        editedSetup = preset;
        SetMoney(budget - value);
        return true;
    }
    return false;
}
