// The sample game's script list: every command the game sends reaches the sample scripts it is
// meant for, by name or by category, and no other.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "WorkingFolder.h"
#include "script/PScriptManager.h"
#include "support/ReceivedCommands.h"

namespace {

// Fixture over a fresh script manager built from a copy of the sample folder, with each of the
// kScripts names started but never stepped, so every command sent to them is only recorded and can
// be read back by Receivers.
class SampleScriptListTest : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        m_scripts = new CPScriptManager;
        // When the list fails to load, the failure message names the script the manager could not
        // read.
        ASSERT_TRUE(m_scripts->LoadList()) << m_scripts->GetUnreadableScript();
        for (const char* name : kScripts) {
            TPtr<CPLuaScript> script = m_scripts->GetScript(name);
            ASSERT_TRUE(script) << name;
            script->Start();  // running, so commands reach it; never resumed
        }
    }

    void TearDown() override {
        // The manager was created with new in SetUp and is owned here, so it is deleted before
        // CollectGarbage runs.
        delete m_scripts;
        CollectGarbage();
    }

    // The scripts that received something since the last call.
    std::set<std::string> Receivers() const {
        std::set<std::string> receivers;
        for (const char* name : kScripts) {
            // ReceivedCommands reports what arrived since its last call, so each Receivers call
            // also uses up what it saw; a script with nothing new is left out of the set.
            if (!testsupport::ReceivedCommands(*m_scripts->GetScript(name)).empty()) receivers.insert(name);
        }
        return receivers;
    }

    // Their order does not matter, since Receivers returns a set.
    static constexpr const char* kScripts[] = {"main",  "menu", "keys",  "gamemenu", "jeep",
                                               "level", "shop", "saves", "scores"};
    apptest::WorkingFolder m_folder;
    CPScriptManager* m_scripts = nullptr;
};

TEST_F(SampleScriptListTest, EveryCommandOfTheGameReachesTheScriptsThatAnswerIt) {
    enum class Sent { ByName, ByCategory };
    // Each case sends one command with the argument "1" and names exactly the scripts that must
    // get it; a category send may reach several scripts, as "level" reaches both level and jeep.
    const struct {
        Sent sent;
        const char* target;
        const char* command;
        std::set<std::string> receivers;
    } kCases[] = {
        {Sent::ByCategory, "main", "say_point", {"main"}},
        {Sent::ByCategory, "main", "say_show", {"main"}},
        {Sent::ByCategory, "main", "say_super", {"main"}},
        {Sent::ByCategory, "main", "player_dead", {"main"}},
        {Sent::ByName, "main", "say_critical", {"main"}},
        {Sent::ByName, "main", "any_key", {"main"}},
        {Sent::ByCategory, "interface", "key", {"main", "keys", "gamemenu"}},
        {Sent::ByName, "gamemenu", "change_money", {"gamemenu"}},
        {Sent::ByName, "gamemenu", "check_point", {"gamemenu"}},
        {Sent::ByName, "gamemenu", "update_game_interface", {"gamemenu"}},
        {Sent::ByName, "jeep", "set_car_params", {"jeep"}},
        {Sent::ByCategory, "level", "check_point", {"level", "jeep"}},
        {Sent::ByCategory, "level", "enemy_death", {"level", "jeep"}},
        {Sent::ByCategory, "level", "enemy_invisible", {"level", "jeep"}},
        {Sent::ByName, "level", "death", {"level"}},
        {Sent::ByCategory, "action_listener", "key_action", {"jeep", "menu"}},
    };
    for (const auto& sample : kCases) {
        if (sample.sent == Sent::ByName) {
            m_scripts->SendCommandByName(sample.target, sample.command, "1");
        } else {
            m_scripts->SendCommandByCategory(sample.target, sample.command, "1");
        }
        // Because Receivers uses up what it reads, each case starts with nothing pending, so one
        // case's command cannot show up in the next comparison.
        EXPECT_EQ(Receivers(), sample.receivers) << sample.target << " " << sample.command;
    }
}

}  // namespace
