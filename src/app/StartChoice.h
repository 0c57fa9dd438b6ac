#pragma once
#include <string>

// What the launcher's two start buttons do: set fullScreen to the choice and save
// "config.cfg" (so a missing file is created with the defaults). A file that cannot be written
// (a full disk, a folder without write access) is a warning that says why: the choice and the
// other settings in memory are this run's all the same. False, with the reason in error, only
// when the working folder's script list cannot be loaded (nothing is written then): the game
// then does not start. The reason tells a folder that holds no game data (no script list) from
// a list that is there but cannot be read, whose reason is the system's ("Permission denied").
bool SaveStartChoice(bool fullScreen, std::string& error);

// The same for a start from the command line: load "config.cfg" first.
bool ApplyStartChoice(bool fullScreen, std::string& error);
