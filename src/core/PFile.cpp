#include "core/PFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/FilePointer.h"
#include "core/PPack.h"
#include "core/Result.h"
#include "core/Scramble.h"
#include "core/TextHelpers.h"
#include "platform/PathResolver.h"

bool ReadWholeFile(const std::string& diskPath, std::vector<uint8_t>& bytes, std::string& why) {
    bytes.clear();
    const FilePointer file(std::fopen(diskPath.c_str(), "rb"));
    long size = -1;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (size > std::numeric_limits<int32_t>::max()) {
        why = "it is 2 GiB or larger";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    const size_t arrived = std::fread(bytes.data(), 1, bytes.size(), file.get());
    bytes.resize(arrived);
    if (arrived == static_cast<size_t>(size)) return true;
    why = std::ferror(file.get()) ? std::strerror(errno) : "it grew shorter while it was read";
    return false;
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
        const auto found = pack.entries.find(m_path);
        if (found == pack.entries.end()) continue;
        std::string diskPath;
        if (!platform::ResolveFile(pack.path, diskPath)) continue;
        const FilePointer file(std::fopen(diskPath.c_str(), "rb"));
        if (file) return ReadPackBody(file.get(), found->second, m_data);
    }
    return E_FAIL;
}

int32_t CPFile::Read(void* destination, int32_t n) {
    if (n < 0) return E_FAIL;
    return m_reader.Read(destination, static_cast<size_t>(n)) ? S_OK : E_FAIL;
}
