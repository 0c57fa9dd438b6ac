#pragma once
#include <string>

#include "core/SaveOutcome.h"

class CPFileWriter;

// What a save over a file the player may have edited or protected came to.
struct SPPlayerFileSave {
    SaveOutcome outcome = SaveOutcome::Failed;
    // The disk path the old file is kept under, when the save kept it aside; else "".
    std::string keptAs;
    // LeftAlone: why the file is left as it is ("is read-only", "cannot be kept aside (...)");
    // Failed: the system's reason ("No space left on device"); else "".
    std::string why;
};

// Saves the writer's file over a player's file: with keepOld, the old file is kept aside as the
// new one takes its place (CPFileWriter::SaveKeepingAside), else it is replaced (Save). LeftAlone,
// nothing written, for a read-only file (which the game respects) or an old file that must be
// kept aside and cannot be; Failed when the new file cannot be written.
SPPlayerFileSave SavePlayerFile(CPFileWriter& writer, bool keepOld);
