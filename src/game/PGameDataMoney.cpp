// The game data's money and score: the one door for every payment.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/TextHelpers.h"
#include "game/PGameData.h"
#include "math/SaturatingAdd.h"
#include "script/PScriptManager.h"

void CPGameData::SetMoney(float value) {
    money = value;
    if (CPScriptManager* scripts = GetScriptManager()) {
        scripts->SendCommandByName("gamemenu", "change_money", FloatText(money));
    }
}

void CPGameData::Earn(float moneyAmount, int32_t scoreAmount) {
    constexpr float kMostMoney = std::numeric_limits<float>::max();
    // A non-finite amount is skipped, and the sum is clamped to plus or minus the largest float,
    // so a huge balance stops there instead of becoming infinite.
    if (std::isfinite(moneyAmount)) money = std::clamp(money + moneyAmount, -kMostMoney, kMostMoney);
    score = SaturatingAdd(score, scoreAmount);
    // The balance is sent to the scripts even when only the score changed.
    SetMoney(money);
}
