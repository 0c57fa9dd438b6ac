#pragma once
#include <string>

// Keeps the file at a disk path under a second name beside it, "<name>.refused" (or ".refused2",
// ".refused3"... when that name is taken by another file; nothing is ever replaced), so that the
// player's file is kept under that name once the game's new file takes its place, and is never
// missing meanwhile. The second name is a hard link; where the file system refuses the link for
// any reason but a taken name (no hard links there, EPERM, EOPNOTSUPP, ...), it is a copy of the
// file's bytes, created under a fresh name (never through an existing name or link) with the
// file's mode, and synced. A name that already is the file (a save killed before its rename left
// it) is the second name: the file is not kept again. The second name's disk path, or "" when
// there is no such file or it cannot get one; why then tells which: "" for no such file, else why
// it has no second name (all the names are taken, the copy cannot be written, ...).
std::string KeepAside(const std::string& diskPath, std::string& why);
