/*
 * Gives the process one temporary working folder, created on first entry and deleted with its
 * contents at normal exit, and writes fuzz inputs into it. Entering the folder and writing each
 * file both invalidate the path resolver's listings, so the game's lookups see the files just
 * written.
 */
#include "support/FuzzFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/PathResolver.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

fs::path& Folder() {
    static fs::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    // Moves out of the folder before deleting it; errors are ignored, since nothing remains to
    // report them at exit.
    fs::current_path(fs::temp_directory_path(ignored), ignored);
    fs::remove_all(Folder(), ignored);
}

}  // namespace

void EnterTemporaryFolder() {
    if (Folder().empty()) {
        std::string name = (fs::temp_directory_path() / "vexmoor-fuzz-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX inside the string's own buffer, so name then holds
        // the created path.
        if (!mkdtemp(name.data())) {
            std::perror("cannot create the fuzz working folder");
            std::abort();
        }
        Folder() = name;
        std::atexit(RemoveFolder);
    }
    fs::current_path(Folder());
    platform::InvalidateListings();
}

void WriteFile(const std::string& relative, const uint8_t* data, size_t size) {
    const fs::path path = Folder() / relative;
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A size of zero skips fwrite but still leaves an empty file.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    platform::InvalidateListings();
}

}  // namespace fuzz
