// vxinput: writes seeded random input as an input recording, which the game plays with
// VX_REPLAY (the soak test's input), and describes a recording.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RandomInput.h"
#include "core/PFileWriter.h"
#include "core/Result.h"
#include "platform/InputRecording.h"

namespace {

// Printed on stderr when the arguments match neither form; main then exits with 2, unlike the 1 of
// a failed command.
constexpr const char* kUsage =
    "usage: vxinput random <seed> <seconds> <frame time> <out.rec>   seeded random play, every frame\n"
    "                                                               <frame time> seconds long (0.001\n"
    "                                                               to 0.0667, the game's 1/15 s)\n"
    "       vxinput show <file.rec>                                 the seed, passes, frames and events\n";

// The longest frame time the tool takes, as typed: 1/15 s rounded up to four places.
constexpr double kLongestFrameText = 0.0667;

// Returns the exit status, so commands can end with return Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "vxinput: %s\n", message.c_str());
    return 1;
}

// Fails on empty text, on any character left after the number (e.g. "1.5x"), and on values outside
// low to high. A NaN fails the comparisons too. value is written even when the result is false.
bool ReadNumber(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

int Random(const char* seedText, const char* secondsText, const char* frameText, const std::string& out) {
    double seed = 0.0, seconds = 0.0, frameTime = 0.0;
    // The range check alone lets fractions through. Comparing with the uint32_t cast rejects them:
    // 12.5 casts to 12. The cast happens only after the range has passed.
    if (!ReadNumber(seedText, 0.0, 4294967295.0, seed) || seed != static_cast<uint32_t>(seed)) {
        return Fail("the seed is a whole number from 0 to 4294967295");
    }
    if (!ReadNumber(secondsText, 0.0, 86400.0, seconds)) return Fail("the seconds are a number from 0 to 86400");
    // The typed bound is a little above 1/15 s, so the game's limit is applied afterwards.
    if (!ReadNumber(frameText, 0.001, kLongestFrameText, frameTime)) {
        return Fail("the frame time is from 0.001 to 0.0667 seconds (1/15 s, the longest frame the game counts)");
    }
    // A typed 0.0667 is lowered to platform::kLongestGameFrame by the min, so the plan never holds
    // a frame longer than the game counts.
    const SPRandomInputPlan plan{static_cast<uint32_t>(seed), static_cast<float>(seconds),
                                 std::min(static_cast<float>(frameTime), platform::kLongestGameFrame)};
    const std::vector<uint8_t> bytes = platform::EncodeInputRecording(MakeRandomInput(plan));
    CPFileWriter writer(out);
    writer.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Exits 0 only when Save reports S_OK.
    return writer.Save() == S_OK ? 0 : Fail("cannot write " + out);
}

// Decodes the whole file and prints its totals; the seconds are the sum of the stored frame times.
// For a recording from random play, passes are one more than the played frames.
int Show(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read " + path);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    platform::InputRecording recording;
    std::string error;
    if (!platform::DecodeInputRecording(bytes.data(), bytes.size(), recording, error)) return Fail(path + ": " + error);
    double seconds = 0.0;
    // Summed in double so that long recordings of small frames keep their precision.
    for (const float frame : recording.frameTimes) seconds += frame;
    std::printf("seed %u\npasses %u\nframes %zu (%.3f s)\nevents %zu\n", recording.seed, recording.passCount,
                recording.frameTimes.size(), seconds, recording.events.size());
    return 0;
}

}  // namespace

// The argument counts must match exactly; anything else, including no command, prints the usage.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "random" && argc == 6) return Random(argv[2], argv[3], argv[4], argv[5]);
    if (command == "show" && argc == 3) return Show(argv[2]);
    std::fputs(kUsage, stderr);
    return 2;
}
