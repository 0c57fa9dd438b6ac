/*
 * Builds a text snapshot of the play state and writes it to a file. Update runs once per task pass
 * and rebuilds the snapshot through Take whenever a level exists. Take clears the shared buffer
 * m_text and appends one formatted line at a time through Append. Snapshot returns that buffer,
 * taking one first if no frame with a player car was ever recorded, and Write saves what Snapshot
 * returns to the path given at construction.
 */
#include "app/GameStateDump.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "AI/AIManager.h"
#include "AI/AI_Entity.h"
#include "AI/AI_Task.h"
#include "core/PFileWriter.h"
#include "core/PGlobalTimer.h"
#include "core/Result.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "game/PPlayerCar.h"
#include "platform/Random.h"

CPGameStateDump::CPGameStateDump(std::string path) : m_path(std::move(path)) {}

void CPGameStateDump::Update() {
    if (GetLevel()) Take();
}

const std::string& CPGameStateDump::Snapshot() {
    if (!m_levelSeen) Take();
    return m_text;
}

bool CPGameStateDump::Write() {
    const std::string& text = Snapshot();
    CPFileWriter writer(m_path);
    writer.Write(text.data(), static_cast<int32_t>(text.size()));
    return writer.Save() == S_OK;
}

void CPGameStateDump::Append(const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the whole line would need, so a longer line is cut to the 255
    // characters the buffer holds: a 300-character line appends 255. A negative return or an empty
    // line appends nothing.
    if (length > 0) m_text.append(line, std::min(static_cast<size_t>(length), sizeof(line) - 1));
}

void CPGameStateDump::Take() {
    m_text.clear();
    // %.17g writes the double time with enough digits to read back the same value; the %.9g used
    // below does the same for floats.
    Append("frame %d %.17g random %u\n", g_frameCounter, g_totalTime, platform::RandState());
    if (const CPGameData* data = GetGameData()) {
        Append("money %.9g score %d mission %d\n", static_cast<double>(data->money), data->score, data->mission);
    }
    const CPLevel* level = GetLevel();
    const auto* car = level ? dynamic_cast<const CPPlayerCar*>(level->Scene().PlayerCar().Get()) : nullptr;
    // A level without a player car, or no level at all, ends the snapshot here and leaves
    // m_levelSeen unset, so a later Snapshot still takes a fresh state.
    if (!car) {
        Append("car none\n");
        return;
    }
    m_levelSeen = true;
    const PVector3& at = car->GetPosition();
    const int32_t charges = GetGameData() ? GetGameData()->committedSetup.superWeaponCount : 0;
    const std::string& weapon = car->currentWeapon < 0 ? std::string("none") : car->currentWeaponName;
    Append("car %.9g %.9g %.9g health %.9g super %d weapon %.64s\n", at.x, at.y, at.z, static_cast<double>(car->health),
           charges, weapon.c_str());
    const AI_Task* ai = GetAITask();
    if (!ai) return;
    // Enemies are written in the order the AI manager's list holds them.
    for (const TPtr<AI_Entity>& enemy : ai->Manager().Entities()) {
        const PVector3& position = enemy->position;
        Append("enemy %.64s %.9g %.9g %.9g health %.9g\n", enemy->kindName.c_str(), position.x, position.y, position.z,
               static_cast<double>(enemy->health));
    }
}
