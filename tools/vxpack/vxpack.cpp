// vxpack: builds, lists and extracts the game's data packs (Data\game<N>.dat) and scrambles or
// unscrambles single files (save games, Data\scores.dat, data\links.txt).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/FilePointer.h"
#include "core/PFileWriter.h"
#include "core/PPack.h"
#include "core/PPackBuilder.h"
#include "core/Result.h"
#include "core/Scramble.h"
#include "core/TextHelpers.h"

namespace {

namespace fs = std::filesystem;

// The usage goes to stdout with exit 0 when help is asked for, otherwise to stderr with exit 2.
constexpr const char* kUsage =
    "usage: vxpack build <folder> <pack>      pack every file below <folder>; the folder's name is the root\n"
    "       vxpack list <pack>                print the path and size of every file in <pack> (control\n"
    "                                         bytes in a path shown as \\xHH)\n"
    "       vxpack extract <pack> <folder>    write every file of <pack> below <folder> (refused when the\n"
    "                                         files add up to more than the pack: their bytes overlap)\n"
    "       vxpack scramble <in> <out>        scramble a file as the game stores saves and scores\n"
    "       vxpack unscramble <in> <out>      undo scramble\n";

// Binary read of a whole file. It fails when the file cannot be opened or a read error sets bad();
// an empty file succeeds with no bytes.
bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Truncates any existing file. A failed open makes the write fail as well, so the single fail()
// check after close covers every step.
bool WriteWholeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

// Writes a pack the way the game writes its files: the folders of the path are found without
// regard to case ("Data/game5.dat" lands in an existing "data" folder, where the game mounts it)
// and the file is replaced through a temporary file.
bool WritePack(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The path is made absolute and normalised before it reaches the writer, so relative names and
    // ".." steps are resolved first. Success is only a Save result of S_OK.
    CPFileWriter writer(fs::absolute(path).lexically_normal().string());
    writer.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return writer.Save() == S_OK;
}

// Messages quote names read from files: their controls are shown escaped.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vxpack: %s\n", ShowControlBytes(message).c_str());
    return 1;
}

// The root name comes from the folder itself. For "assets/" the normalised path has an empty
// filename, so its parent's name "assets" is used. "." and ".." are rejected because they name no
// folder.
int Build(const fs::path& folder, const fs::path& packPath) {
    const fs::path root = folder.lexically_normal();
    const std::string rootName = (root.has_filename() ? root : root.parent_path()).filename().string();
    if (!fs::is_directory(root) || rootName.empty() || rootName == "." || rootName == "..") {
        return Fail("not a named folder: " + folder.string());
    }

    CPPackBuilder builder(rootName);
    std::error_code error;
    // Iteration errors land in error, which stops the loop and is reported after it. Entries that
    // are not regular files, such as folders, are skipped. Each file is added with its path
    // relative to the root in generic form, e.g. "assets/sub/a.txt" becomes "sub/a.txt".
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(it->path(), bytes)) return Fail("cannot read " + it->path().string());
        builder.AddFile(it->path().lexically_relative(root).generic_string(), bytes);
    }
    if (error) return Fail("cannot list " + root.string() + ": " + error.message());

    std::vector<uint8_t> pack;
    if (!builder.Build(pack)) return Fail("the files are too large for one pack");
    if (!WritePack(packPath, pack)) return Fail("cannot write " + packPath.string());
    return 0;
}

// Prints its own message on failure, so callers only return 1.
bool ReadIndex(const fs::path& packPath, CPPack& pack) {
    if (LoadPackIndex(packPath.string(), pack)) return true;
    Fail("not a valid pack: " + packPath.string());
    return false;
}

// Copies the entries and sorts them by path in byte order. This fixes the order of list output and
// of extraction, whatever order pack.entries keeps.
std::vector<std::pair<std::string, SPPackEntry>> SortedEntries(const CPPack& pack) {
    std::vector<std::pair<std::string, SPPackEntry>> entries(pack.entries.begin(), pack.entries.end());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

int List(const fs::path& packPath) {
    CPPack pack;
    if (!ReadIndex(packPath, pack)) return 1;
    for (const auto& [path, entry] : SortedEntries(pack)) {
        std::printf("%10u  %s\n", entry.size, ShowControlBytes(path).c_str());
    }
    return 0;
}

// The entry's path as a relative file-system path; empty when a name on it could leave the
// target folder.
fs::path SafeRelativePath(const std::string& packPath) {
    // Pack paths are split on backslashes. "sub\\a.txt" gives sub/a.txt, while "a\\..\\b", "\\a",
    // "a\\" and "" give an empty result, because one of their names is empty, "." or "..". A '/'
    // is rejected since the host would treat it as a separator. The loop runs while start <= size
    // so the last name is checked; after it, start is size + 1.
    fs::path relative;
    size_t start = 0;
    while (start <= packPath.size()) {
        size_t end = packPath.find('\\', start);
        if (end == std::string::npos) end = packPath.size();
        const std::string name = packPath.substr(start, end - start);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos) {
            return {};
        }
        relative /= name;
        start = end + 1;
    }
    return relative;
}

// A pack stores every file's bytes once, so what it holds adds up to no more than its own size;
// a pack whose entries share bodies could make an extract write far more than it holds.
bool FitsInPack(const fs::path& packPath, const CPPack& pack, uint64_t& total, uint64_t& packSize) {
    std::error_code error;
    // On error, file_size returns a value that is not a real size, so error is checked along with
    // the total.
    packSize = fs::file_size(packPath, error);
    total = 0;
    for (const auto& [path, entry] : pack.entries) total += entry.size;
    return !error && total <= packSize;
}

// Unsafe or failing entries are reported and skipped while the rest are still written. One failure
// makes the exit code 1. The size check runs before anything is written.
int Extract(const fs::path& packPath, const fs::path& folder) {
    CPPack pack;
    if (!ReadIndex(packPath, pack)) return 1;
    uint64_t total = 0, packSize = 0;
    if (!FitsInPack(packPath, pack, total, packSize)) {
        return Fail("refused: the files of " + packPath.string() + " add up to " + std::to_string(total) +
                    " bytes, more than the pack's own " + std::to_string(packSize) + " (entries share their bytes)");
    }
    // A single handle serves every entry; ReadPackBody reads each entry's body through it.
    const FilePointer file(std::fopen(packPath.string().c_str(), "rb"));
    if (!file) return Fail("cannot open " + packPath.string());

    int result = 0;
    for (const auto& [path, entry] : SortedEntries(pack)) {
        const fs::path relative = SafeRelativePath(path);
        std::vector<uint8_t> bytes;
        std::error_code error;
        if (relative.empty()) {
            result = Fail("skipped unsafe path: " + path);
        } else if (ReadPackBody(file.get(), entry, bytes) != S_OK) {
            result = Fail("cannot read " + path);
        } else if (fs::create_directories((folder / relative).parent_path(), error); error) {
            result = Fail("cannot create the folder of " + (folder / relative).string());
        } else if (!WriteWholeFile(folder / relative, bytes)) {
            result = Fail("cannot write " + (folder / relative).string());
        }
    }
    return result;
}

// Scrambles or unscrambles the whole file in memory, then writes the result to out, which may be a
// different file.
int Transform(const fs::path& in, const fs::path& out, bool scramble) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(in, bytes)) return Fail("cannot read " + in.string());
    if (scramble) {
        Scramble(bytes);
    } else {
        Unscramble(bytes);
    }
    if (!WriteWholeFile(out, bytes)) return Fail("cannot write " + out.string());
    return 0;
}

}  // namespace

// Each command has an exact argument count. Any other input prints the usage.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list") return List(args[1]);
    if (args.size() == 3 && args[0] == "extract") return Extract(args[1], args[2]);
    if (args.size() == 3 && args[0] == "scramble") return Transform(args[1], args[2], true);
    if (args.size() == 3 && args[0] == "unscramble") return Transform(args[1], args[2], false);
    const bool help = args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
    std::fputs(kUsage, help ? stdout : stderr);
    return help ? 0 : 2;
}
