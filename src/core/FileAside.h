#pragma once
#include <string>

#include "core/SaveRecord.h"

// Keeps the file at a disk path under a second name beside it, "<name>.refused" (or ".refused2",
// ".refused3"... when that name is taken by another file; nothing is ever replaced), so that the
// player's file is kept under that name once the game's new file takes its place, and is never
// missing meanwhile. The second name is a hard link; where the file system refuses the link for
// any reason but a taken name (no hard links there, EPERM, EOPNOTSUPP, ...), it is a copy of the
// file's bytes, written and synced under a temporary name (SPTemporaryFile) with the file's mode,
// which then takes the aside name by a rename that replaces nothing: an aside name holds the
// whole file or does not exist. A name that already keeps the file (it is the file, or holds the
// same bytes: a save killed before its rename left it) is its second name: the file is not kept
// again. A taken name that cannot be looked at or read is taken for another file: it stays as it
// is, the log says so with the reason, and the next name is tried (keeping the file once more
// loses nothing); when the file itself cannot be looked at or read to tell, it is not kept.
// Fills in the record: keptAs, the second name, and madeKeptName, whether it made it; nothing
// when there is no such file; leftAlone and why when the game leaves the file as it is (it cannot
// be read for its copy, every name is taken); why alone, the system's reason, when the copy cannot
// be written (a full disk, a write error), a rename fails, or the file cannot be told apart from a
// taken name's bytes. True when the file is kept or there is none.
bool KeepAside(const std::string& diskPath, SPSaveRecord& record);
