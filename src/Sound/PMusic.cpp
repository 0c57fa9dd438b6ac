#include "Sound/PMusic.h"

#include <algorithm>

#include "core/PGlobalTimer.h"
#include "core/PLog.h"
#include "core/Result.h"
#include "platform/MusicPlayer.h"
#include "platform/PathResolver.h"
#include "Sound/NSound.h"

namespace {

// The longest frame a fade step counts, in seconds.
constexpr float kMaxFadeStep = 0.1f;
const std::string kFolder = "Data\\Music\\";

void ReportUnplayable(const std::string& name, const std::string& reason) {
    GetLog()->Warn("Music %s cannot be played: %s\n", (kFolder + name).c_str(), reason.c_str());
}

}  // namespace

CPMusic::CPMusic() = default;

CPMusic::~CPMusic() { Close(); }

int32_t CPMusic::Play(const std::string& name, bool loop) {
    m_pendingName = name;
    m_pendingLoop = loop;
    // Open sets m_currentName before it tries the player, so after even a failed open, later calls
    // take the fade-out path.
    if (m_currentName.empty()) {
        const int32_t result = Open(name, loop);
        m_fadeIn = true;
        m_fadeFactor = 0.0f;
        return result;
    }
    m_fadeOut = true;
    // The fade-out restarts from full, whatever the factor was.
    m_fadeFactor = 1.0f;
    return S_OK;
}

std::unique_ptr<platform::MusicPlayer> CPMusic::OpenPlayer(const std::string& name, bool loop) {
    std::string resolved;
    std::string error;
    std::unique_ptr<platform::MusicPlayer> player;
    // The resolver's error is kept when it fails; otherwise the player's error is reported.
    if (platform::ResolveFile(kFolder + name, resolved, &error)) {
        player = platform::MusicPlayer::Open(resolved, loop, error);
    } else if (error.empty()) {
        error = "the file does not exist";
    }
    if (!player) ReportUnplayable(name, error);
    return player;
}

int32_t CPMusic::Open(const std::string& name, bool loop) {
    Close();
    m_currentName = name;
    m_loop = loop;
    m_player = OpenPlayer(name, loop);
    if (!m_player) return E_FAIL;
    m_trackOpen = true;
    // Applies the stored volume without the fade factor; StepFade brings in the factor on its next
    // step.
    SetVolume(m_volume);
    return S_OK;
}

void CPMusic::Close() {
    m_trackOpen = false;
    m_player.reset();
}

void CPMusic::SetVolume(float volume) {
    m_volume = ClampVolume(volume);
    if (m_player) m_player->SetVolume(VolumeToMillibels(m_volume));
}

bool CPMusic::Start() {
    // IPTask::Start runs only when the task is not already running.
    if (!IsRunning()) IPTask::Start();
    bool started = true;
    // A track that will not run is logged, but the task stays started.
    if (m_trackOpen && !m_player->Run()) {
        GetLog()->Print(0, "Music %s would not start\n", m_currentName.c_str());
        started = false;
    }
    SetVolume(m_volume);
    return started;
}

void CPMusic::Update() {
    StepFade();
    if (m_trackOpen) KeepLooping();
}

void CPMusic::StepFade() {
    // The step is capped at 0.1 s, so one long frame cannot skip the fade; a full fade takes at
    // least ten steps.
    const float step = std::min(g_frameDelta, kMaxFadeStep);
    if (m_fadeIn) {
        m_fadeFactor += step;
        if (m_fadeFactor >= 1.0f) {
            m_fadeFactor = 1.0f;
            m_fadeIn = false;
        }
    } else if (m_fadeOut) {
        m_fadeFactor -= step;
        if (m_fadeFactor <= 0.0f) EndFadeOut();
    } else {
        // With no fade in progress the player's volume is left alone.
        return;
    }
    // Example: factor 0.5 at volume 0.8 gives 0.4, which is -7000 * 0.6^4 = -907 mB.
    if (m_player) m_player->SetVolume(VolumeToMillibels(m_fadeFactor * m_volume));
}

void CPMusic::EndFadeOut() {
    m_fadeFactor = 0.0f;
    m_fadeIn = true;
    m_fadeOut = false;
    // On failure the fade-in flag stays set with no player; StepFade checks m_player before using
    // it.
    if (Open(m_pendingName, m_pendingLoop) != S_OK) return;
    // The new track starts silent, and the fade-in raises it.
    m_player->SetVolume(VolumeToMillibels(0.0f));
    m_player->Run();
}

void CPMusic::KeepLooping() {
    const platform::MusicPlayer::Events events = m_player->TakeEvents();
    if (!events.error.empty()) {
        ReportUnplayable(m_currentName, events.error);
        // Close clears m_trackOpen, so Update no longer touches the closed player.
        Close();
        return;
    }
    if (events.ended) {
        // Stopped and rewound, so the check below sees the track not running and, when it loops,
        // starts it again.
        m_player->Stop();
        m_player->Rewind();
    }
    if (m_player->IsRunning() || !m_loop) return;
    m_player->Rewind();
    m_player->Run();
}

void CPMusic::Stop() {
    IPTask::Stop();
    // The task stops even when no track is open.
    if (!m_trackOpen) return;
    m_player->Stop();
    m_player->Rewind();
}
