#pragma once

// What a save of a file the player may have edited or protected came to.
enum class SaveOutcome {
    Saved,      // the file holds what was saved
    LeftAlone,  // nothing written: the game leaves the file as it is (it could not be read, it is
                // read-only or another user's, or it cannot be kept aside), and a warning has said
                // so once; the run goes on with its settings unsaved, which is no failure of the run
    Failed,     // nothing written: the write failed (a full disk, a write error); the file stays
                // as it was
};
