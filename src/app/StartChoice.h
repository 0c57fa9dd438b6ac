#pragma once
#include <string>

// What the launcher's two start buttons do: set fullScreen to the choice and save
// "config.cfg" (so a missing file is created with the defaults). A file that cannot be written
// (a full disk, a folder without write access) is a warning that says why: the choice and the
// other settings in memory are this run's all the same. False, with the reason in error, only
// when the working folder holds no game data (no script list; nothing is written then): the
// game then does not start.
bool SaveStartChoice(bool fullScreen, std::string& error);

// The same for a start from the command line: load "config.cfg" first.
bool ApplyStartChoice(bool fullScreen, std::string& error);
