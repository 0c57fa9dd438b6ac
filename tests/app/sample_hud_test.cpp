// The sample HUD's script "gamemenu": money changed while the HUD is not shown (in the shop, where
// "change_money" finds no running HUD to reach) is what the HUD shows once it comes up, and the
// money the level sends later follows; the "N" beside the minimap goes round it with the view.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "AI/AI_Task.h"
#include "InProcessGame.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"
#include "WorkingFolder.h"
#include "app/Application.h"
#include "core/SettingsVariables.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "game/PMiniMap.h"
#include "game/PPlayerCar.h"
#include "math/PMathConstants.h"
#include "physics/PPhysics.h"
#include "interface/PFontManager.h"
#include "interface/PInterface.h"
#include "script/PLuaScript.h"
#include "script/PScriptManager.h"
#include "script/ScriptHandles.h"

namespace {

// Stands in for the counters of the interface table: each call is noted in "shown" as
// "name=value", so the test reads what the script asked the HUD to show.
constexpr char kCounterProbe[] = R"(
shown = ''
function UpdateScore(hud, value) shown = shown .. 'score=' .. value .. ';' end
function UpdateScore2(hud, value) shown = shown .. 'score2=' .. value .. ';' end
function UpdateTime(hud) end
)";

class SampleHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    // What the probe noted since the last call.
    static std::string Shown(CPLuaScript& script) {
        lua_State* state = script.GetState();
        lua_getglobal(state, "shown");
        const std::string shown = lua_isstring(state, -1) ? lua_tostring(state, -1) : "";
        lua_pop(state, 1);
        luaL_dostring(state, "shown = ''");
        return shown;
    }

    apptest::WorkingFolder m_folder;
};

TEST_F(SampleHudTest, TheHudShowsTheMoneySpentWhileItWasHiddenAndThenEveryChange) {
    CPApplication application;
    application.Init();
    ASSERT_TRUE(GetScriptManager()->LoadList());
    TPtr<CPRender> render;
    ASSERT_TRUE(apptest::OpenWindowWithRenderer(application, render));
    TPtr<CPLuaScript> gamemenu = GetScriptManager()->GetScript("gamemenu");
    ASSERT_TRUE(gamemenu);
    ASSERT_EQ(luaL_dostring(gamemenu->GetState(), kCounterProbe), 0);

    GetGameData()->SetMoney(750.0f);  // a purchase in the shop: its "change_money" is dropped
    TPtr<CPInterface> hud(new CPInterface);
    hud->Load("hud", 0);
    hud->Activate(200);
    gamemenu->Update();
    EXPECT_EQ(Shown(*gamemenu), "score=750;score2=0;");

    GetScriptManager()->SendCommandByName("gamemenu", "set_money", "800.000000");
    GetScriptManager()->SendCommandByName("gamemenu", "change_money", "825.500000");
    GetScriptManager()->SendCommandByName("gamemenu", "kills", "3");
    gamemenu->Update();
    EXPECT_EQ(Shown(*gamemenu), "score=800;score=825.5;score2=3;");

    hud->Deactivate();
    gamemenu = nullptr;
    hud = nullptr;
    render = nullptr;
    CollectGarbage();
}

// The HUD's "N" goes round the minimap with the view: for each heading of the view it stands just
// outside the square, in the direction in which the minimap shows north, and on the 640 x 480
// screen.
TEST_F(SampleHudTest, TheNorthMarkGoesRoundTheMinimapTowardNorth) {
    CPApplication application;
    application.Init();
    TPtr<CPRender> render;
    ASSERT_TRUE(apptest::OpenWindowWithRenderer(application, render));
    ASSERT_EQ(g_screenWidth, 640);
    ASSERT_EQ(g_screenHeight, 480);
    TPtr<CPPhysics> physics(new CPPhysics);
    TPtr<AI_Task> ai(new AI_Task);
    CPFontManager fonts;
    ASSERT_TRUE(fonts.Load());
    m_folder.Write("data/scripts/caller.lua", "Update()");
    TPtr<CPLuaScript> script(new CPLuaScript);
    ASSERT_EQ(script->Load("caller"), 0);
    lua_State* state = script->GetState();
    ASSERT_EQ(luaL_dostring(state, "hud = CreateInterface('hud', 0) InitLevel('level1')"), 0)
        << lua_tostring(state, -1);
    lua_getglobal(state, "hud");
    CPInterface* hud = CPInterface::FindLive(ToObject(state, -1));
    lua_pop(state, 1);
    const CPLevel* level = GetLevel();
    ASSERT_TRUE(hud && level && level->Scene().MiniMap() && level->GetPlayerCar());
    CPMiniMap& map = *level->Scene().MiniMap();
    const PVector3 car = level->GetPlayerCar()->GetPosition();
    for (const float heading : {kHalfPi, kPi, 0.0f, -kHalfPi, 2.5f}) {
        map.Update(car, heading, heading);
        ASSERT_EQ(luaL_dostring(state, "UpdateGameInterface(hud)"), 0) << lua_tostring(state, -1);
        const SPInterfaceText* north = hud->FindText("north_label");
        ASSERT_TRUE(north);
        const auto& glyph = north->object->GetAttachment().Get<CPRenderObject>()->GetVertices();
        ASSERT_EQ(glyph.size(), 4u) << "one glyph";
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const SPVertex& vertex : glyph) {
            left = std::min(left, vertex.position.x);
            right = std::max(right, vertex.position.x);
            top = std::min(top, vertex.position.y);
            bottom = std::max(bottom, vertex.position.y);
        }
        const PVector3 mark = map.NorthMark();
        EXPECT_NEAR((left + right) / 2.0f, mark.x, 1.0f) << heading;
        EXPECT_NEAR((top + bottom) / 2.0f, mark.y, 1.0f) << heading;
        EXPECT_TRUE(left >= 0.0f && top >= 0.0f && right <= 640.0f && bottom <= 480.0f)
            << heading << ": " << left << "," << top << " to " << right << "," << bottom;
    }
    ASSERT_EQ(luaL_dostring(state, "Release(hud) DeleteLevel()"), 0) << lua_tostring(state, -1);
    script = nullptr;
    ai = nullptr;
    physics = nullptr;
    render = nullptr;
    CollectGarbage();
}

}  // namespace
