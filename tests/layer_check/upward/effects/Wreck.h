// A lower-layer file that reaches up twice; the comment and the string below do not count.
#pragma once
#include "core/PKernel.h"
#include "physics/PPhysicData.h"
// The check must find an include written with spaces too.
// clang-format off
  #  include <weapons/PWeaponsSystem.h>
// clang-format on
// #include "AI/AI_Entity.h"
const char* kNote = "#include \"app/Application.h\"";
#include "game/PLevel.h"
