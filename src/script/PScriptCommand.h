#pragma once
#include <string>

#include "core/FieldList.h"

// One command queued for a script: its name and its parameters, as text.
struct CPScriptCommand {
    std::string command;
    FieldList params;
};
