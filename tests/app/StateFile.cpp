/*
 * Pulls single values out of a VX_STATE file's text. Each reader finds its label, skips exactly
 * that label's length and reads whitespace-separated fields with a string stream. It gives false
 * when the label is absent or a field does not parse. The readers share no state and can be called
 * in any order on the same text.
 */
#include "StateFile.h"

#include <cstdint>
#include <sstream>

namespace apptest {

bool ReadGameTime(const std::string& state, double& seconds) {
    // A prefix test on the first line. The frame count is read only to reach the seconds, and a
    // count beyond int32_t fails the read.
    if (state.rfind("frame ", 0) != 0) return false;
    std::istringstream fields(state.substr(6));
    int32_t frames = 0;
    return static_cast<bool>(fields >> frames >> seconds);
}

bool ReadCarPosition(const std::string& state, PVector3& car) {
    // The leading newline matches only a line that starts with "car", never the file's first line;
    // 5 skips "\ncar ".
    const size_t line = state.find("\ncar ");
    if (line == std::string::npos) return false;
    std::istringstream fields(state.substr(line + 5));
    return static_cast<bool>(fields >> car.x >> car.y >> car.z);
}

bool ReadCarHealth(const std::string& state, float& health) {
    const size_t line = state.find("\ncar ");
    // The search starts at the car line but is not bounded by it, so a later line holding " health
    // " would be read if the car line lacked it; 8 skips " health ".
    const size_t field = state.find(" health ", line);
    if (line == std::string::npos || field == std::string::npos) return false;
    std::istringstream fields(state.substr(field + 8));
    return static_cast<bool>(fields >> health);
}

bool ReadSuperCharges(const std::string& state, int& charges) {
    const size_t line = state.find("\ncar ");
    // 7 skips " super ".
    const size_t super = state.find(" super ", line);
    if (line == std::string::npos || super == std::string::npos) return false;
    std::istringstream fields(state.substr(super + 7));
    return static_cast<bool>(fields >> charges);
}

bool ReadCarWeapon(const std::string& state, std::string& weapon) {
    const size_t line = state.find("\ncar ");
    const size_t field = state.find(" weapon ", line);
    if (line == std::string::npos || field == std::string::npos) return false;
    std::istringstream fields(state.substr(field + 8));
    return static_cast<bool>(fields >> weapon);
}

bool ReadMoneyAndScore(const std::string& state, float& money, int& score) {
    const size_t line = state.find("\nmoney ");
    if (line == std::string::npos) return false;
    std::istringstream fields(state.substr(line + 7));
    std::string label;
    // For example, "money 12.5 score 300 mission 2" gives money 12.5 and score 300, while "money
    // 12.5 points 300" fails on the label.
    return static_cast<bool>(fields >> money >> label >> score) && label == "score";
}

}  // namespace apptest
