/*
 * Loads a whole file into memory for CPFile. Load first asks the platform resolver for a disk copy
 * and reads it with ReadWholeFile; it falls back to the mounted packs only when the resolver
 * reported no failure. Either way the bytes land in m_data and a fresh CPBinaryReader is pointed
 * at them, so every later Read goes through that bounded reader and must follow a Load.
 */
#include "core/PFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/FilePointer.h"
#include "core/PPack.h"
#include "core/Result.h"
#include "core/Scramble.h"
#include "core/TextHelpers.h"
#include "platform/FileCalls.h"
#include "platform/PathResolver.h"

namespace {

// Reads the bytes' size from the descriptor through the file-call seam, going on after
// interruptions and reads that come up short; false, with why, when a read fails or the file
// ends before (the bytes that arrived are kept).
bool ReadAllBytes(int descriptor, std::vector<uint8_t>& bytes, std::string& why) {
    size_t arrived = 0;
    while (arrived < bytes.size()) {
        const ssize_t result = filecalls::Read(descriptor, bytes.data() + arrived, bytes.size() - arrived);
        // An interrupted read is retried without being counted; errno is looked at only when the
        // call returned a negative value.
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) {
            // A zero return means the file ended before the size DescriptorStat gave, for example
            // because it was truncated after the stat.
            why = result < 0 ? std::strerror(errno) : "it grew shorter while it was read";
            break;
        }
        arrived += static_cast<size_t>(result);
    }
    // Shrinks to what actually arrived, so after a short read bytes.size() is the count read, not
    // the stat size.
    bytes.resize(arrived);
    return why.empty();
}

}  // namespace

bool ReadWholeFile(const std::string& diskPath, std::vector<uint8_t>& bytes, std::string& why) {
    bytes.clear();
    const int descriptor = filecalls::Open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool whole = false;
    if (filecalls::DescriptorStat(descriptor, &status) != 0) {
        why = std::strerror(errno);
    } else if (status.st_size > std::numeric_limits<int32_t>::max()) {
        why = "it is 2 GiB or larger";
    } else {
        bytes.resize(static_cast<size_t>(status.st_size));
        whole = ReadAllBytes(descriptor, bytes, why);
    }
    filecalls::Close(descriptor);  // every byte is in: a close that fails takes none of them
    return whole;
}

CPFile::CPFile(const std::string& path, bool scrambled) : m_path(path), m_scrambled(scrambled) { StrToLower(m_path); }

int32_t CPFile::Load() {
    m_data.clear();
    m_failure.clear();
    std::string diskPath;
    int32_t result = E_FAIL;
    if (platform::ResolveFile(m_path, diskPath, &m_failure)) {
        result = LoadFromDisk(diskPath);
    } else if (m_failure.empty()) {
        result = LoadFromPacks();
    }
    // Rebuilt after every Load, even a failed one, because clearing or refilling m_data can move
    // its storage and leave an older reader pointing at freed bytes.
    m_reader = CPBinaryReader(m_data.data(), m_data.size());
    return result;
}

int32_t CPFile::LoadFromDisk(const std::string& diskPath) {
    if (!ReadWholeFile(diskPath, m_data, m_failure)) return E_FAIL;
    if (m_scrambled) Unscramble(m_data);
    return S_OK;
}

int32_t CPFile::LoadFromPacks() {
    for (const CPPack& pack : GetPacks()) {
        // m_path was lower-cased by the constructor, so the pack lookup always uses the lower-case
        // key.
        const auto found = pack.entries.find(m_path);
        if (found == pack.entries.end()) continue;
        std::string diskPath;
        // A pack whose own file cannot be resolved or opened is skipped, and the next pack that
        // lists the path is tried.
        if (!platform::ResolveFile(pack.path, diskPath)) continue;
        const FilePointer file(std::fopen(diskPath.c_str(), "rb"));
        if (file) return ReadPackBody(file.get(), found->second, m_data);
    }
    return E_FAIL;
}

int32_t CPFile::Read(void* destination, int32_t n) {
    // A negative count would become a huge size_t, so it is refused before the cast.
    if (n < 0) return E_FAIL;
    return m_reader.Read(destination, static_cast<size_t>(n)) ? S_OK : E_FAIL;
}
