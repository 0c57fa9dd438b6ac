// fuzz_seeds: the fuzz targets' code without libFuzzer, for the test build. Runs one target over
// its seeds, each file once, as libFuzzer starts a run:
//
//   fuzz_seeds <target> <file or folder>...
//
// A fault shows as the sanitizers report it (the test build has them); a target or seed that
// cannot be found fails the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using FuzzTarget = int (*)(const uint8_t* data, size_t size);

// Each target's LLVMFuzzerTestOneInput is compiled under the name VxFuzzTarget_<name>.
#define VX_FUZZ_TARGET(name) extern "C" int VxFuzzTarget_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef VX_FUZZ_TARGET

struct NamedTarget {
    const char* name;
    FuzzTarget run;
};

constexpr NamedTarget kTargets[] = {
#define VX_FUZZ_TARGET(name) {#name, VxFuzzTarget_##name},
#include "FuzzTargets.inc"
#undef VX_FUZZ_TARGET
};

FuzzTarget FindTarget(const char* name) {
    for (const NamedTarget& target : kTargets) {
        if (std::strcmp(target.name, name) == 0) return target.run;
    }
    return nullptr;
}

// The files given, and those directly in the folders given, each list in name order.
std::vector<fs::path> SeedFiles(int count, char** paths) {
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const fs::path path = fs::absolute(paths[i]);
        if (!fs::is_directory(path)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> inFolder;
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            if (entry.is_regular_file()) inFolder.push_back(entry.path());
        }
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <target> <file or folder>...\n");
        return 2;
    }
    const FuzzTarget target = FindTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzz_seeds: no target named %s\n", argv[1]);
        return 2;
    }
    // Read before the target runs: targets may change the working folder.
    const std::vector<fs::path> files = SeedFiles(argc - 2, argv + 2);
    if (files.empty()) {
        std::fprintf(stderr, "fuzz_seeds: no seed for %s\n", argv[1]);
        return 1;
    }
    for (const fs::path& file : files) {
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", file.c_str());
            return 1;
        }
        const std::vector<char> read{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        // As libFuzzer hands them: a block of exactly the input's size (never null), so the
        // sanitizers see any read past it.
        const std::unique_ptr<uint8_t[]> bytes(new uint8_t[read.size()]);
        std::copy(read.begin(), read.end(), bytes.get());
        target(bytes.get(), read.size());
    }
    std::printf("fuzz_%s: %zu seeds replayed\n", argv[1], files.size());
    return 0;
}
