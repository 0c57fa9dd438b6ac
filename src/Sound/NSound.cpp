/*
 * Loads a PCM wave file into memory, hands its samples to a platform sound source and keeps a list
 * of live sounds, so that a global volume change reaches each of them at once. Play scales the
 * sample's own rate by a shared frequency factor and passes the ratio on as a pitch. A sound whose
 * file or source fails has no source and is not listed, and its per-sound methods then do nothing.
 */
#include "Sound/NSound.h"

#include <algorithm>
#include <cmath>

#include "core/PLog.h"
#include "platform/SoundSource.h"

namespace {

// The playback rates a sound can take, in frames per second.
constexpr double kMinRate = 100.0;
constexpr double kMaxRate = 200000.0;

}  // namespace

// A NaN becomes silence, since std::clamp would pass it through: every comparison with NaN is
// false.
float ClampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

int32_t VolumeToMillibels(float volume) {
    // Full volume gives 0 mB and silence gives -7000. The fourth power keeps the cut small near
    // the top: 0.5 gives -7000 * 0.0625 = -437.5, truncated to -437.
    return static_cast<int32_t>(-7000.0 * std::pow(1.0 - ClampVolume(volume), 4.0));
}

CNSound::CNSound(const std::string& path, bool is3D) : m_is3D(is3D) {
    CNWaveFile waveFile;
    // A file that cannot be opened leaves the sound without a source and out of s_liveSounds.
    if (waveFile.Open(path, nullptr, CNWaveFile::kModeRead) != 0) return;
    m_size = waveFile.GetSize();
    const SNWaveFormat format = waveFile.GetFormat();
    std::vector<uint8_t> samples(m_size);
    uint32_t read = 0;
    waveFile.ResetFile();
    // The source below gets only the read count of bytes, which can be less than m_size.
    waveFile.Read(samples.data(), m_size, &read);
    waveFile.Close();
    std::string error;
    m_source = platform::SoundSource::Create(
        {format.channels, format.bitsPerSample, static_cast<int32_t>(format.samplesPerSec)}, samples.data(), read,
        m_is3D, error);
    if (!m_source) {
        GetLog()->Print(0, "Sound %s is silent: %s\n", path.c_str(), error.c_str());
        return;
    }
    // Set only once a source exists, so Play never divides by a base rate from a failed load.
    m_baseFrequency = format.samplesPerSec;
    // Listed so that SetGlobalVolume reaches it; the destructor removes it again.
    s_liveSounds.push_back(this);
    // A new sound starts at the current global volume.
    ApplyVolume();
}

CNSound::~CNSound() { std::erase(s_liveSounds, this); }

// Returns 0 whether or not the sound plays; a refusal shows only in the log.
int32_t CNSound::Play(int32_t, int32_t flags) {
    if (!m_source) return 0;
    // Example: a 22050 frame sample with factor 1.5 gives 33075. Truncation drops any fraction of
    // a frame.
    double rate = std::trunc(m_baseFrequency * static_cast<double>(s_frequencyFactor));
    if (rate == 0.0) rate = m_baseFrequency;  // a rate of 0 asks for the sample's own rate
    // The negated test also refuses a NaN rate.
    if (!(rate >= kMinRate && rate <= kMaxRate)) {
        GetLog()->Print(0, "Sound not played: the rate %.0f is outside 100 to 200000\n", rate);
        return 0;
    }
    // The pitch is the ratio of the two rates, 33075 / 22050 = 1.5 in the example above.
    m_source->SetPitch(static_cast<float>(rate / m_baseFrequency));
    m_source->Play((flags & kPlayLooping) != 0);
    return 0;
}

void CNSound::Stop() {
    if (m_source) m_source->Stop();
}

void CNSound::Rewind() {
    if (m_source) m_source->Rewind();
}

bool CNSound::IsPlaying() const { return m_source && m_source->IsPlaying(); }

int32_t CNSound::GetPlayPosition() const { return m_source ? m_source->GetFrameOffset() : 0; }

void CNSound::ApplyVolume() {
    if (m_source) m_source->SetVolume(VolumeToMillibels(s_volume));
}

void CNSound::SetPosition(const PVector3& position, const PVector3& velocity) {
    if (m_source && m_is3D) m_source->SetPosition(position, velocity);
}

void CNSound::SetDistances(float minimum, float maximum) {
    if (!m_source || !m_is3D) return;
    m_minDistance = minimum;
    m_maxDistance = maximum;
    m_source->SetDistances(minimum, maximum);
}

void CNSound::SetGlobalVolume(float volume) {
    s_volume = ClampVolume(volume);
    for (CNSound* sound : s_liveSounds) sound->ApplyVolume();
}

// Not clamped, and it takes effect only at the next Play.
void CNSound::SetFrequencyFactor(float factor) { s_frequencyFactor = factor; }
