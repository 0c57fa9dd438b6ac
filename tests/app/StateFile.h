#pragma once
#include <string>

#include "math/PMath.h"

namespace apptest {

// The seconds of game time on a VX_STATE file's first line ("frame <frames> <seconds> ..."); false
// when the text does not start with it.
bool ReadGameTime(const std::string& state, double& seconds);

// The car's position in a VX_STATE file's text ("car <x> <y> <z> health ..."); false when the
// text names no car.
bool ReadCarPosition(const std::string& state, PVector3& car);

// The car's health on a VX_STATE file's car line ("car ... health <h> ..."); false when the text
// names no car.
bool ReadCarHealth(const std::string& state, float& health);

// The super weapon's charges on a VX_STATE file's car line ("car ... super <n>"); false when the
// text names no car.
bool ReadSuperCharges(const std::string& state, int& charges);

// The car's weapon on a VX_STATE file's car line ("car ... weapon <name>", "none" without one);
// false when the text names no car.
bool ReadCarWeapon(const std::string& state, std::string& weapon);

// The money and the score in a VX_STATE file's text ("money <m> score <s> mission <n>"); false
// when the text has no such line.
bool ReadMoneyAndScore(const std::string& state, float& money, int& score);

}  // namespace apptest
