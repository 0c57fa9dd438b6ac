#pragma once
#include "core/SaveRecord.h"

class CPFileWriter;

// Saves the writer's file over a file the player may have edited or protected: with keepOld, the
// old file is kept aside as the new one takes its place (CPFileWriter::SaveKeepingAside), else it
// is replaced (Save). What the save did: left alone, nothing written, for a read-only file or
// another user's (which the game respects) or an old file that must be kept aside and cannot be read or given a name;
// failed when a write fails.
const SPSaveRecord& SavePlayerFile(CPFileWriter& writer, bool keepOld);
