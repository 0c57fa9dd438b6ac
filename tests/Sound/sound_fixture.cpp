/*
 * Builds wave files byte by byte for the sound tests and reads back what OpenAL Soft's wave-file
 * backend mixed. A constant object at namespace scope writes a configuration file into a temporary
 * folder and sets the backend's environment variables during static initialization, so devices
 * opened later use the wave backend. MixedOutputPath and ReadMixedOutput rely on the path that
 * object keeps. WaveBytes lays chunks into a RIFF container, FormatBody and Samples16 make the
 * usual format and data bodies, and PcmWave16 joins them.
 */
#include "Sound/sound_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace soundtest {
namespace {

// Little-endian, low byte first: 0x1234 becomes 0x34 then 0x12.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
// Low half first, so 22050 (0x5622) is written as 22 56 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Points OpenAL Soft at its wave-file backend before any device opens (the test main's null
// backend is only a default). The folder lives as long as the program.
class OutputConfiguration {
public:
    // Fixes rate, channels and sample type, and turns off HRTF, the output limiter and dither,
    // each of which would reshape the mixed samples.
    OutputConfiguration() {
        const std::filesystem::path config = folder_ / "alsoft.conf";
        output_ = folder_ / "mixed.wav";
        std::ofstream(config) << "[general]\nfrequency = " << kOutputRate
                              << "\nchannels = stereo\nsample-type = int16\nstereo-mode = speakers\n"
                                 "hrtf = false\noutput-limiter = false\ndither = false\n"
                                 "[wave]\nfile = "
                              << output_.string() << "\n";
        // Both must be in place before the first device opens; any value already set is
        // overwritten.
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", config.c_str(), 1);
    }
    const std::filesystem::path& Output() const { return output_; }

private:
    testsupport::TempDir folder_;
    std::filesystem::path output_;
};

const OutputConfiguration g_output;

}  // namespace

// Block align is the bytes of one frame, and the byte rate follows from it: 2 channels of 16 bits
// at 22050 give 4 and 88200.
std::vector<uint8_t> FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> body;
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    PutU16(body, tag);
    PutU16(body, channels);
    PutU32(body, rate);
    PutU32(body, rate * blockAlign);
    PutU16(body, blockAlign);
    PutU16(body, bits);
    return body;
}

std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) PutU16(bytes, static_cast<uint16_t>(s));
    return bytes;
}

// Each chunk gets its id, a size (the declared one if not negative, else the body's own), its
// body, and a pad byte when the body is odd; the pad is not counted in the size.
std::vector<uint8_t> WaveBytes(const std::vector<WaveChunk>& chunks, int64_t declaredRiffSize) {
    std::vector<uint8_t> body;
    for (const WaveChunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        PutU32(body, static_cast<uint32_t>(chunk.declaredSize >= 0 ? chunk.declaredSize : chunk.body.size()));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.body.size() & 1) body.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // Four bytes for WAVE plus every chunk: a 16-byte fmt body and a 10-byte data body give
    // 8+16+8+10+4 = 46.
    PutU32(file, static_cast<uint32_t>(declaredRiffSize >= 0 ? declaredRiffSize : body.size() + 4));
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> PcmWave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    return WaveBytes({{"fmt ", FormatBody(1, channels, rate, 16)}, {"data", Samples16(samples)}});
}

void WriteFile(const testsupport::WorkingFolder& folder, const std::string& relative,
               const std::vector<uint8_t>& bytes) {
    folder.Write(relative, std::string(bytes.begin(), bytes.end()));
}

std::filesystem::path MixedOutputPath() { return g_output.Output(); }

// The wave backend writes an extensible format block; only its channel count and the data
// chunk matter here.
MixedOutput ReadMixedOutput() {
    std::ifstream file(MixedOutputPath(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    MixedOutput output;
    // Starts past the 12-byte RIFF header and walks the 8-byte chunk headers of id and size.
    for (size_t position = 12; position + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[position + 4], 4);
        const size_t body = position + 8;
        if (std::memcmp(&bytes[position], "fmt ", 4) == 0 && body + 4 <= bytes.size()) {
            // The channel count is the 16-bit field at offset 2 of the format body; only its low
            // byte is read.
            output.channels = bytes[body + 2];
        } else if (std::memcmp(&bytes[position], "data", 4) == 0) {
            // Clipped to the bytes present, so a declared size beyond the file reads only what
            // exists; an odd count drops the last byte.
            const size_t available = std::min<size_t>(size, bytes.size() - body);
            output.samples.resize(available / 2);
            std::memcpy(output.samples.data(), &bytes[body], output.samples.size() * 2);
            break;
        }
        position = body + size;
    }
    return output;
}

// Up to 500 checks 10 ms apart, about five seconds; returns false if the sound still plays.
bool WaitUntilSilent(const CNSound& sound) {
    for (int i = 0; i < 500 && sound.IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !sound.IsPlaying();
}

}  // namespace soundtest
