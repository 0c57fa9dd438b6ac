// vxlevel: builds a level file (.lvl) from its text form and prints a level file as text.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LevelText.h"
#include "core/PFileWriter.h"
#include "core/Result.h"
#include "core/TextHelpers.h"

namespace {

// Shown on stderr with exit 2 when the arguments match neither command.
constexpr const char* kUsage =
    "usage: vxlevel build <level.txt> <out.lvl>   a level file from its text form\n"
    "       vxlevel dump <level.lvl>              prints a level file as text (the form build reads)\n";

// Messages quote names read from files: their controls are shown escaped.
int Fail(const std::string& message) {
    // The returned 1 becomes the exit status of a failed command.
    std::fprintf(stderr, "vxlevel: %s\n", ShowControlBytes(message).c_str());
    return 1;
}

// Reads in binary so the bytes arrive untranslated. Only failing to open or a bad stream counts as
// failure; reaching end of file does not.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// ParseLevelText has already written and read back the level, so a level that reaches
// WriteLevelFile here is one the reader accepts.
int Build(const std::string& textPath, const std::string& levelPath) {
    std::string text;
    if (!ReadWholeFile(textPath, text)) return Fail("cannot read " + textPath);
    SPLevelFile level;
    std::string error;
    if (!vxlevel::ParseLevelText(text, level, error)) return Fail(textPath + ": " + error);
    const std::vector<uint8_t> bytes = WriteLevelFile(level);
    CPFileWriter writer(levelPath);
    writer.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The exit status depends on Save alone.
    if (writer.Save() != S_OK) return Fail("cannot write " + levelPath);
    return 0;
}

// Prints the level in the form Build reads; a .lvl holds no ground colours, so the output never
// has a ground line.
int Dump(const std::string& levelPath) {
    std::string bytes;
    if (!ReadWholeFile(levelPath, bytes)) return Fail("cannot read " + levelPath);
    SPLevelFile level;
    std::string error;
    // The file's bytes are read as uint8_t in place, without copying.
    if (!ReadLevelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, error)) {
        return Fail(levelPath + ": " + error);
    }
    std::fputs(vxlevel::FormatLevelText(level).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is left out, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    std::fputs(kUsage, stderr);
    return 2;
}
