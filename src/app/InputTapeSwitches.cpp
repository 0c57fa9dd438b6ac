/*
 * Reads the record and replay switches from the environment and connects the input tape to a file.
 * Read checks both switches before the game: a replay is loaded and decoded at once into m_replay,
 * while a recording's path is only tested for writing. Start then either moves m_replay into the
 * tape, or opens a growing file and registers this object as the tape's sink, whose Write appends
 * each chunk the tape hands over. FinishRecording flushes and stops the tape and closes that file.
 * RecordedSeed reads m_replay, so it belongs before Start moves it away.
 */
#include "app/InputTapeSwitches.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "app/GameFileSwitch.h"
#include "core/PFile.h"
#include "core/PFileWriter.h"
#include "core/PLog.h"
#include "core/Result.h"
#include "platform/InputTape.h"

namespace {

// The rule the keys of a version 3 recording replay by: VX_REPLAY_KEYS=queued (the default, also
// when the variable is empty) or prompt. False, with the reason, for any other value.
bool ReadVersion3Rule(platform::EdgeRule& rule, std::string& error) {
    const char* value = std::getenv("VX_REPLAY_KEYS");
    // An unset variable and an empty one both mean queued; the comparison is case-sensitive, so a
    // value of Prompt is refused.
    const std::string text = value && *value ? value : "queued";
    if (text == "queued" || text == "prompt") {
        rule = text == "queued" ? platform::EdgeRule::Queued : platform::EdgeRule::Prompt;
        return true;
    }
    error = "VX_REPLAY_KEYS=\"" + text + "\" is neither queued nor prompt";
    return false;
}

// What a replay of a version 3 file says: the rule its keys show by, the builds that showed them
// so, and how to choose the other rule.
std::string Version3Note(const std::string& path, platform::EdgeRule rule) {
    const std::string start = "VX_REPLAY: " + path + " is a recording of version 3: its keys replay ";
    if (rule == platform::EdgeRule::Queued) {
        return start +
               "queued, as builds before 12 December 2026, 19:24 UTC showed them; VX_REPLAY_KEYS=prompt replays "
               "them as later builds that wrote version 3 did (to 13 December, 04:02 UTC)";
    }
    return start +
           "by the prompt rule, as builds from 12 December 2026, 19:24 UTC to 13 December, 04:02 UTC showed "
           "them; VX_REPLAY_KEYS=queued (or no VX_REPLAY_KEYS) replays them as earlier builds did";
}

// Reads and checks the recording to replay; VX_REPLAY_KEYS is read only when it is of version 3.
bool LoadRecording(const std::string& path, platform::InputRecording& recording, std::string& error) {
    CPFile file(path);
    if (file.Load() != S_OK) {
        error = "VX_REPLAY: cannot read the recording " + path;
        return false;
    }
    const uint8_t* bytes = file.GetData();
    const size_t size = static_cast<size_t>(file.GetSize());
    // Only a file of the two-edge-rule version reads VX_REPLAY_KEYS, so a bad value cannot stop
    // the replay of any other version; those decode with the Queued default passed along.
    const bool version3 = platform::RecordingVersion(bytes, size) == platform::kVersionOfTwoEdgeRules;
    platform::EdgeRule version3Rule = platform::EdgeRule::Queued;
    if (version3 && !ReadVersion3Rule(version3Rule, error)) return false;
    std::string reason;
    if (!platform::DecodeInputRecording(bytes, size, recording, reason, version3Rule)) {
        error = "VX_REPLAY: " + path + " cannot be replayed: " + reason;
        return false;
    }
    // The note is logged only after a successful decode, so a file that fails reports just its
    // decoding reason.
    if (version3) {
        GetLog()->Warn("vexmoor: %s\n", Version3Note(path, version3Rule).c_str());
    }
    return true;
}

}  // namespace

bool CPInputTapeSwitches::Read(std::string& error) {
    // The || stops at the first failing switch, so a bad VX_RECORD leaves VX_REPLAY unread and its
    // own error in place.
    if (!ReadGameFileSwitch("VX_RECORD", m_recordPath, error) || !ReadGameFileSwitch("VX_REPLAY", m_replayPath, error))
        return false;
    if (!m_recordPath.empty() && !m_replayPath.empty()) {
        error = "VX_RECORD and VX_REPLAY exclude each other";
        return false;
    }
    if (!m_replayPath.empty()) return LoadRecording(m_replayPath, m_replay, error);
    if (!m_recordPath.empty() && !CPFileWriter::CanSave(m_recordPath)) {
        error = "VX_RECORD: cannot write the recording " + m_recordPath;
        return false;
    }
    return true;
}

std::optional<unsigned int> CPInputTapeSwitches::RecordedSeed() const {
    // Without a replay path nothing was decoded, so m_replay holds no seed worth returning.
    if (m_replayPath.empty()) return std::nullopt;
    return m_replay.seed;
}

void CPInputTapeSwitches::Start(unsigned int seed) {
    platform::InputTape& tape = platform::GetInputTape();
    if (!m_replayPath.empty()) {
        tape.StartReplay(std::move(m_replay));
    } else if (!m_recordPath.empty()) {
        // m_recording must exist before StartRecording hands this object to the tape, since Write
        // appends to it directly.
        m_recording = std::make_unique<CPGrowingFile>(m_recordPath);
        tape.StartRecording(seed, this);
    }
}

void CPInputTapeSwitches::Write(const std::vector<uint8_t>& bytes) { m_recording->Append(bytes); }

bool CPInputTapeSwitches::FinishRecording(std::string& error) {
    // No recording was started (no VX_RECORD, or Start never ran), so there is nothing to fail.
    if (!m_recording) return true;
    // FlushRecording runs before Stop and before Close, so what it passes to Write is in the file
    // when Close decides the result.
    platform::GetInputTape().FlushRecording();
    platform::GetInputTape().Stop();
    if (m_recording->Close()) return true;
    error = "cannot write the input recording to " + m_recordPath;
    return false;
}
