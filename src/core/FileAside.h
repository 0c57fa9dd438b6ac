#pragma once
#include <string>

// Gives the file at a disk path a second name beside it, "<name>.refused" (or ".refused2",
// ".refused3"... when that name is taken; nothing is ever replaced), a hard link, so that the
// player's file is kept under that name once the game's new file takes its place, and is never
// missing meanwhile. The new name's disk path, or "" when there is no such file or it cannot get
// one; why then tells which: "" for no such file, else why it has no second name (all the names
// are taken, the file system makes no links, ...).
std::string LinkAside(const std::string& diskPath, std::string& why);
