// The wave reader: the PCM files it takes, and the damaged or foreign ones it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PLog.h"
#include "core/Result.h"
#include "Sound/NWaveFile.h"
#include "Sound/sound_fixture.h"

namespace {

using soundtest::FormatBody;
using soundtest::PcmWave16;
using soundtest::Samples16;
using soundtest::WaveBytes;
using soundtest::WaveChunk;

// Reads everything from the current position in one call. The buffer is 16 bytes larger than
// GetSize, so a reader that handed back more than the data chunk holds would give a longer vector.
// Resizing to the count Read reports keeps only what it wrote.
std::vector<uint8_t> ReadAll(CNWaveFile& wave) {
    std::vector<uint8_t> data(wave.GetSize() + 16);
    uint32_t read = 0;
    EXPECT_EQ(wave.Read(data.data(), static_cast<uint32_t>(data.size()), &read), S_OK);
    data.resize(read);
    return data;
}

// Channel counts of 1 or 2 are paired with 8 or 16 bits, and the rates run from 100 to 200000, so
// the accepted rates are not limited to the common ones. The 8 data bytes make whole frames in
// every case (at most 4 bytes per frame), so none are cut.
TEST(WaveFile, ReadsPcmOfEveryLayoutItTakes) {
    struct Case {
        uint16_t channels, bits;
        uint32_t rate;
    } cases[] = {{1, 8, 11025}, {2, 8, 22050}, {1, 16, 44100}, {2, 16, 100}, {1, 16, 200000}};
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : cases) {
        CNWaveFile wave;
        // On failure the message names the layout and the reason GetError gives.
        ASSERT_EQ(
            wave.OpenMemory(WaveBytes({{"fmt ", FormatBody(1, c.channels, c.rate, c.bits)}, {"data", data}}), "x"),
            S_OK)
            << c.channels << "x" << c.bits << " at " << c.rate << ": " << wave.GetError();
        EXPECT_EQ(wave.GetFormat().channels, c.channels);
        EXPECT_EQ(wave.GetFormat().bitsPerSample, c.bits);
        EXPECT_EQ(wave.GetFormat().samplesPerSec, c.rate);
        EXPECT_EQ(wave.GetSize(), data.size());
        EXPECT_EQ(ReadAll(wave), data);
    }
}

// The LIST and junk chunks have the odd size 3, so the reader must step over a pad byte after each
// to find the next header. LIST also comes before "fmt ", so the format chunk need not be first.
TEST(WaveFile, SkipsOtherChunksAndPadBytesAndReadsAgainAfterAReset) {
    const std::vector<uint8_t> odd = {'a', 'b', 'c'};
    const std::vector<uint8_t> data = Samples16({100, -100, 200});
    CNWaveFile wave;
    ASSERT_EQ(
        wave.OpenMemory(
            WaveBytes({{"LIST", odd}, {"fmt ", FormatBody(1, 1, 22050, 16)}, {"junk", odd}, {"data", data}}), "x"),
        S_OK)
        << wave.GetError();
    std::vector<uint8_t> half(4);
    uint32_t read = 0;
    // Reading 4 of the 6 bytes first shows that ReadAll goes on from where that read stopped and
    // returns only the last 2. ResetFile then goes back to the start of the data.
    wave.Read(half.data(), 4, &read);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(ReadAll(wave), std::vector<uint8_t>(data.begin() + 4, data.end()));
    wave.ResetFile();
    EXPECT_EQ(ReadAll(wave), data);
}

// A stereo 16-bit frame is 4 bytes, so the 6-byte data chunk holds one whole frame and 2 bytes are
// dropped, giving GetSize 4. The 4 bytes appended after the RIFF chunk are not counted against the
// file.
TEST(WaveFile, CutsDataToWholeFramesAndIgnoresBytesAfterTheRiffChunk) {
    std::vector<uint8_t> bytes = WaveBytes({{"fmt ", FormatBody(1, 2, 22050, 16)}, {"data", {1, 2, 3, 4, 5, 6}}});
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
    CNWaveFile wave;
    ASSERT_EQ(wave.OpenMemory(bytes, "x"), S_OK) << wave.GetError();
    EXPECT_EQ(wave.GetSize(), 4u);
    EXPECT_EQ(ReadAll(wave), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Every length from 0 up to one byte short of the full file must fail, and a refused file reports
// size 0.
TEST(WaveFile, EveryTruncatedPrefixIsRefused) {
    const std::vector<uint8_t> valid = PcmWave16(2, 22050, {1, -1, 2, -2, 3, -3, 4, -4});
    for (size_t length = 0; length < valid.size(); ++length) {
        CNWaveFile wave;
        EXPECT_EQ(wave.OpenMemory(std::vector<uint8_t>(valid.begin(), valid.begin() + length), "x"), E_FAIL) << length;
        EXPECT_EQ(wave.GetSize(), 0u);
    }
}

// Each case builds a file with one thing wrong. The test checks the reason in GetError, and checks
// that the log line names the path given to OpenMemory together with that same reason. The extra
// size argument writes a size other than the real one: 1000 and 2 for RIFF, 0x7FFFFFF0 and
// 0xFFFFFFFF for data. This covers sizes near the top of the 32-bit range.
TEST(WaveFile, RefusesLyingSizesAndMissingOrForeignFormats) {
    const std::vector<uint8_t> data = Samples16({1, 2, 3, 4});
    const WaveChunk pcm{"fmt ", FormatBody(1, 1, 22050, 16)};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"riff size past the end", WaveBytes({pcm, {"data", data}}, 1000), "RIFF size"},
        {"riff size too small", WaveBytes({pcm, {"data", data}}, 2), "RIFF size"},
        {"data size past the end", WaveBytes({pcm, {"data", data, 0x7FFFFFF0}}), "'data' runs past"},
        {"data size of 2^32-1", WaveBytes({pcm, {"data", data, 0xFFFFFFFF}}), "'data' runs past"},
        {"format size past the end", WaveBytes({{"fmt ", FormatBody(1, 1, 22050, 16), 4000}, {"data", data}}),
         "'fmt ' runs past"},
        {"short format", WaveBytes({{"fmt ", {1, 0, 1, 0}}, {"data", data}}), "fewer than 16"},
        {"no format", WaveBytes({{"data", data}}), "no \"fmt \""},
        {"no data", WaveBytes({pcm}), "no \"data\""},
        {"not riff", std::vector<uint8_t>(44, 'x'), "not a RIFF/WAVE"},
        {"compressed", WaveBytes({{"fmt ", FormatBody(2, 1, 22050, 4)}, {"data", data}}), "format tag 2 is not PCM"},
        {"extensible", WaveBytes({{"fmt ", FormatBody(0xFFFE, 2, 22050, 16)}, {"data", data}}), "not PCM"},
        {"24 bits", WaveBytes({{"fmt ", FormatBody(1, 1, 22050, 24)}, {"data", data}}), "not supported"},
        {"3 channels", WaveBytes({{"fmt ", FormatBody(1, 3, 22050, 16)}, {"data", data}}), "not supported"},
        {"0 channels", WaveBytes({{"fmt ", FormatBody(1, 0, 22050, 16)}, {"data", data}}), "not supported"},
        {"rate 0", WaveBytes({{"fmt ", FormatBody(1, 1, 0, 16)}, {"data", data}}), "rate 0"},
    };
    // Logging is switched on only here so the refusal lines reach stderr, where CaptureStderr
    // collects them, and it is switched off again at the end.
    GetLog()->SetEnabled(true);
    for (Case& c : cases) {
        CNWaveFile wave;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(wave.OpenMemory(c.bytes, "Data\\Sounds\\bad.wav"), E_FAIL) << c.what;
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(wave.GetError().find(c.reason), std::string::npos) << c.what << ": " << wave.GetError();
        EXPECT_NE(log.find("Sound file Data\\Sounds\\bad.wav refused: " + wave.GetError()), std::string::npos)
            << c.what << ": " << log;
        EXPECT_EQ(wave.GetSize(), 0u);
    }
    GetLog()->SetEnabled(false);
}

// Byte 12 of a WAVE format body is the low byte of the block alignment. Stereo 16-bit needs 4, so
// 3 must be refused.
TEST(WaveFile, BlockAlignmentMustMatchTheFormat) {
    std::vector<uint8_t> format = FormatBody(1, 2, 22050, 16);
    format[12] = 3;
    CNWaveFile wave;
    EXPECT_EQ(wave.OpenMemory(WaveBytes({{"fmt ", format}, {"data", Samples16({1, 2})}}), "x"), E_FAIL);
    EXPECT_NE(wave.GetError().find("block alignment"), std::string::npos);
}

// The file is written in lower case while the game path uses backslashes and capitals, so Open has
// to find it regardless of case. Three mono 16-bit samples make 6 bytes. Opening a folder rather
// than a file also fails.
TEST(WaveFile, OpensGamePathsInAnyCaseAndRefusesMissingFiles) {
    testsupport::WorkingFolder folder;
    soundtest::WriteFile(folder, "data/sounds/shot.wav", PcmWave16(1, 22050, {5, 6, 7}));
    CNWaveFile wave;
    ASSERT_EQ(wave.Open("Data\\Sounds\\SHOT.wav", nullptr, CNWaveFile::kModeRead), S_OK) << wave.GetError();
    EXPECT_EQ(wave.GetSize(), 6u);
    EXPECT_EQ(wave.Open("Data\\Sounds\\none.wav", nullptr, CNWaveFile::kModeRead), E_FAIL);
    EXPECT_EQ(wave.GetError(), "does not exist");
    EXPECT_EQ(wave.Open("Data\\Sounds", nullptr, CNWaveFile::kModeRead), E_FAIL);
}

}  // namespace
