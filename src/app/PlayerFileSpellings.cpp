/*
 * Warns about each player file that resolves to more than one spelling, naming the first spelling
 * as the one the game uses and joining the rest with commas.
 */
#include "app/PlayerFileSpellings.h"

#include <string>
#include <vector>

#include "core/PLog.h"
#include "game/PGameData.h"
#include "platform/PathResolver.h"

void WarnOfPlayerFilesInSeveralSpellings() {
    for (const char* file : {"config.cfg", "Actions.cfg", CPGameData::kScoresPath}) {
        const std::vector<std::string> spellings = platform::ResolveEverySpelling(file);
        // A single spelling, or none, is normal and prints nothing.
        if (spellings.size() < 2) continue;
        std::string others = spellings[1];
        for (size_t index = 2; index < spellings.size(); ++index) others += ", " + spellings[index];
        GetLog()->Warn("%s stands in more than one spelling: the game reads and writes %s and leaves %s alone\n", file,
                       spellings.front().c_str(), others.c_str());
    }
}
