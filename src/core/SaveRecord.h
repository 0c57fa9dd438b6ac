#pragma once
#include <cstring>
#include <string>
#include <utility>

#include "core/SaveOutcome.h"

// What a save did, filled in by each of its steps where it happens, and read as it is by every
// caller.
struct SPSaveRecord {
    // The new file took the file's place: the file holds the saved bytes.
    bool placed = false;
    // The disk path the old file is kept under (a save that keeps it aside); "" when none is.
    std::string keptAs;
    // keptAs is a name this save made, not one that kept the old file already (left by a save
    // killed before its rename): only such a name is taken back when the save fails.
    bool madeKeptName = false;
    // Not placed because the game leaves the file as it is, not because a write failed: the file
    // is read-only or another user's, or it must be kept aside and cannot be read, or no aside
    // name is free.
    bool leftAlone = false;
    // Not placed: why, as it follows the file's name when left alone ("is read-only", "belongs to
    // root", "cannot be kept aside (...)"), else as the system says it ("No space left on device").
    std::string why;
    // Placed, but the folder's sync after the rename failed (the system's reason): the save may
    // not outlast a crash of the system.
    std::string unsynced;

    // Notes the system's error as why the file was not placed; false, the step having failed.
    bool Fail(int error) {
        why = error != 0 ? std::strerror(error) : "the system gives no reason";
        return false;
    }
    // Notes that the game leaves the file as it is, and why; false, the step having stopped.
    bool LeaveAlone(std::string reason) {
        leftAlone = true;
        why = std::move(reason);
        return false;
    }

    SaveOutcome Outcome() const {
        if (placed) return SaveOutcome::Saved;
        return leftAlone ? SaveOutcome::LeftAlone : SaveOutcome::Failed;
    }
};
