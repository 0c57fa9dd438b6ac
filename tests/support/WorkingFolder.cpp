/*
 * Moves the process's current directory into a temporary folder for the object's lifetime and
 * moves it back on destruction, with helpers to write, copy and read files. After each step that
 * changes the current directory or the files on disk, it calls platform::InvalidateListings so the
 * path resolver drops its listings.
 */
#include "support/WorkingFolder.h"

#include <fstream>
#include <iterator>

#include "platform/PathResolver.h"

namespace testsupport {

// previous_ is captured before the directory changes, so the destructor can return to it.
WorkingFolder::WorkingFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.Path());
    platform::InvalidateListings();
}

WorkingFolder::~WorkingFolder() {
    std::filesystem::current_path(previous_);
    platform::InvalidateListings();
}

void WorkingFolder::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = folder_.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the listings are invalidated.
    std::ofstream(path, std::ios::binary) << bytes;
    platform::InvalidateListings();
}

void CopyGameFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        // The copy never includes config.cfg from the top level.
        if (entry.path().filename() == "config.cfg") continue;
        fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive);
    }
    platform::InvalidateListings();
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // An unopenable file yields an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
