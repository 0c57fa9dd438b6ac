// What the settings functions of the scripts store comes back from config.cfg unchanged: the
// application saves the settings at exit and loads them at the next start.
#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>
#include <string>

#include "core/PMMObject.h"
#include "core/PSettings.h"
#include "core/SettingsVariables.h"
#include "scriptapi/game_functions_fixture.h"
#include "support/LogCapture.h"

namespace {

// The settings the scripts change, as the game holds them.
struct Values {
    float mouse, brightness;
    int32_t difficulty, bboxes;
    bool operator==(const Values&) const = default;
};

void PrintTo(const Values& values, std::ostream* out) {
    *out << std::setprecision(9) << "mouse " << values.mouse << ", brightness " << values.brightness << ", difficulty "
         << values.difficulty << ", bboxes " << values.bboxes;
}

Values Current() { return {g_mouse, g_brightness, g_difficulty, g_bboxes}; }

class SettingsFunctionsTest : public GameFunctionsTest {
protected:
    void SetUp() override {
        GameFunctionsTest::SetUp();
        m_saved = {g_mouse, g_brightness, g_difficulty, g_bboxes};
    }
    void TearDown() override {
        g_mouse = m_saved.mouse;
        g_brightness = m_saved.brightness;
        g_difficulty = m_saved.difficulty;
        g_bboxes = m_saved.bboxes;
        CollectGarbage();
        GameFunctionsTest::TearDown();
    }

private:
    Values m_saved{};
};

TEST_F(SettingsFunctionsTest, WhatTheSettersStoreIsLoadedBackUnchangedAndSilently) {
    // bboxes has no setter and no reader: whatever the file holds is kept.
    const char* const calls[] = {
        "SetMouse(12)",
        "SetMouse(-3)",
        "SetMouse(0.1234567)",
        "SetMouse(3.4e38)",
        "SetMouse(1e-40)",
        "SetBrightness(1.5)",
        "SetBrightness(0.05)",
        "SetBrightness(0.3333333)",
        "SetBrightness(1e30)",
        "SetDifficulty(2)",
        "SetDifficulty(-7)",
        "SetDifficulty(2147483647)",
        "SetDifficulty(-2147483648)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        CPSettings settings;
        g_bboxes = 7;
        ASSERT_EQ(Run(*m_script, call), "");
        const Values stored = Current();
        ASSERT_EQ(settings.Save("config.cfg"), SaveOutcome::Saved);
        g_mouse = g_brightness = 0.5f;
        g_difficulty = g_bboxes = 0;
        const std::string log = testsupport::LogOf([&] { settings.Load("config.cfg"); });
        EXPECT_EQ(Current(), stored);
        EXPECT_EQ(log, "");
    }
}

}  // namespace
