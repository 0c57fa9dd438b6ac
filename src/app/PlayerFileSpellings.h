#pragma once

// Says once, at the start, of each of the player's files (config.cfg, Actions.cfg, the score
// table) that stands in more than one spelling (actions.cfg beside Actions.cfg) which one the
// game reads and writes and which it leaves alone: a player who edits another sees no effect.
void WarnOfPlayerFilesInSeveralSpellings();
