#pragma once
#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/FileCalls.h"
#include "support/FailingFileCall.h"
#include "support/PermissionBits.h"

namespace testsupport {

// A way in which a file that is there cannot be read: its mode lets no one read it, or its reads
// fail through the file-call seam, as on a failing disk.
struct UnreadableFile {
    const char* name;
    std::filesystem::perms mode;  // the file's mode
    int readError;                // its reads fail with it; 0: they are made
    int reason;                   // the error whose text the game gives as the reason
};

inline constexpr UnreadableFile kUnreadableFiles[] = {
    {"write-only", std::filesystem::perms::owner_write, 0, EACCES},
    {"no permission at all", std::filesystem::perms::none, 0, EACCES},
    {"a read that fails", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, EIO, EIO},
};

// Runs the load where the file (its mode set by the caller) cannot be read as the way says: held
// to the permission bits, root too, and its reads failing where the way says so.
template <class Load>
void LoadUnreadable(const UnreadableFile& way, Load&& load) {
    const PermissionBitsApply asAnyUser;
    std::optional<FailingFileCall> reads;
    if (way.readError != 0) reads.emplace(filecalls::Call::Read, way.readError);
    load();
}

}  // namespace testsupport
