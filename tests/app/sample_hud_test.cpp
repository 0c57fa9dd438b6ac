// The sample HUD's script "gamemenu": money changed while the HUD is not shown (in the shop, where
// "change_money" finds no running HUD to reach) is what the HUD shows once it comes up, and the
// money the level sends later follows; the "N" beside the minimap goes round it with the view; the
// check point's arrow is lit and clear of the HUD's plates wherever the check point lies.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AI/AI_Task.h"
#include "InProcessGame.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"
#include "WorkingFolder.h"
#include "app/Application.h"
#include "core/SettingsVariables.h"
#include "game/PCamera.h"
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

// A rectangle of the screen, in pixels.
struct Rectangle {
    float left, top, right, bottom;
};

// The box round the vertices, moved by (x, y).
template <typename Vertices>
Rectangle Around(const Vertices& vertices, float x, float y) {
    Rectangle box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const SPVertex& vertex : vertices) {
        box.left = std::min(box.left, vertex.position.x + x);
        box.right = std::max(box.right, vertex.position.x + x);
        box.top = std::min(box.top, vertex.position.y + y);
        box.bottom = std::max(box.bottom, vertex.position.y + y);
    }
    return box;
}

// A level played on the 640 x 480 screen with the HUD, set up by a few lines of Lua that leave the
// HUD in "hud"; the HUD is released and the level deleted when it goes.
class HudOnLevel {
public:
    void Open(apptest::WorkingFolder& folder, const char* start) {
        application_.Init();
        ASSERT_TRUE(apptest::OpenWindowWithRenderer(application_, render_));
        ASSERT_EQ(g_screenWidth, 640);
        ASSERT_EQ(g_screenHeight, 480);
        physics_ = new CPPhysics;
        ai_ = new AI_Task;
        ASSERT_TRUE(fonts_.Load());
        folder.Write("data/scripts/caller.lua", "Update()");
        script_ = new CPLuaScript;
        ASSERT_EQ(script_->Load("caller"), 0);
        lua_State* state = script_->GetState();
        ASSERT_EQ(luaL_dostring(state, start), 0) << lua_tostring(state, -1);
        lua_getglobal(state, "hud");
        hud_ = CPInterface::FindLive(ToObject(state, -1));
        lua_pop(state, 1);
        ASSERT_TRUE(hud_);
    }
    ~HudOnLevel() {
        if (hud_) {
            EXPECT_EQ(luaL_dostring(State(), "Release(hud) DeleteLevel()"), 0) << lua_tostring(State(), -1);
        }
        script_ = nullptr;
        ai_ = nullptr;
        physics_ = nullptr;
        render_ = nullptr;
        CollectGarbage();
    }

    lua_State* State() { return script_->GetState(); }
    CPInterface* Hud() { return hud_; }

private:
    CPApplication application_;
    TPtr<CPRender> render_;
    TPtr<CPPhysics> physics_;
    TPtr<AI_Task> ai_;
    CPFontManager fonts_;
    TPtr<CPLuaScript> script_;
    CPInterface* hud_ = nullptr;
};

// The HUD's "N" goes round the minimap with the view: for each heading of the view it stands just
// outside the square, in the direction in which the minimap shows north, and on the 640 x 480
// screen.
TEST_F(SampleHudTest, TheNorthMarkGoesRoundTheMinimapTowardNorth) {
    HudOnLevel game;
    ASSERT_NO_FATAL_FAILURE(game.Open(m_folder, "hud = CreateInterface('hud', 0) InitLevel('level1')"));
    lua_State* state = game.State();
    CPInterface* hud = game.Hud();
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
        const Rectangle box = Around(glyph, 0.0f, 0.0f);
        const PVector3 mark = map.NorthMark();
        EXPECT_NEAR((box.left + box.right) / 2.0f, mark.x, 1.0f) << heading;
        EXPECT_NEAR((box.top + box.bottom) / 2.0f, mark.y, 1.0f) << heading;
        EXPECT_TRUE(box.left >= 0.0f && box.top >= 0.0f && box.right <= 640.0f && box.bottom <= 480.0f)
            << heading << ": " << box.left << "," << box.top << " to " << box.right << "," << box.bottom;
    }
}

// The plates of the HUD as a player sees them: the windows shown but the arrows and red hit marks,
// the texts' glyphs and the minimap's square.
std::vector<Rectangle> Plates(CPInterface& hud, const CPMiniMap& map) {
    std::vector<Rectangle> plates;
    for (const TPtr<CPWindow>& window : hud.GetElements()) {
        const std::string& name = window->GetName();
        if (!window->IsVisible() || name.rfind("arrow", 0) == 0 || name.rfind("hit_", 0) == 0) continue;
        plates.push_back(Around(window->GetVertices(), window->x, window->y));
    }
    for (const auto& [name, text] : hud.GetTexts()) {
        const auto& glyphs = text.object->GetAttachment().Get<CPRenderObject>()->GetVertices();
        if (!glyphs.empty()) plates.push_back(Around(glyphs, 0.0f, 0.0f));
    }
    const PVector3 middle = map.Centre();
    plates.push_back({middle.x - CPMiniMap::kHalfSide, middle.y - CPMiniMap::kHalfSide, middle.x + CPMiniMap::kHalfSide,
                      middle.y + CPMiniMap::kHalfSide});
    return plates;
}

// The check point's arrow as drawn: a turned window turns about its centre, which stands at its
// place; one pointing up stands at its top-left corner.
Rectangle ArrowBox(const CPWindow& arrow) {
    if (arrow.angle == 0.0f) return {arrow.x, arrow.y, arrow.x + arrow.w, arrow.y + arrow.h};
    const float c = std::cos(arrow.angle), s = std::sin(arrow.angle);
    Rectangle box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const float u : {-arrow.w / 2.0f, arrow.w / 2.0f}) {
        for (const float v : {-arrow.h / 2.0f, arrow.h / 2.0f}) {
            box.left = std::min(box.left, arrow.x + u * c - v * s);
            box.right = std::max(box.right, arrow.x + u * c - v * s);
            box.top = std::min(box.top, arrow.y + u * s + v * c);
            box.bottom = std::max(box.bottom, arrow.y + u * s + v * c);
        }
    }
    return box;
}

bool Overlap(const Rectangle& a, const Rectangle& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The shown check point from every heading of the view, in steps of 15 degrees, and from 10 to 200
// units away, with the engine's warning and a level message shown too: in every frame the cyan
// arrow is lit, on the 640 x 480 screen and over no plate of the HUD. Before, the arrow blinked
// (dark every other quarter second), stood over the life panel with the check point behind the car
// and over the minimap behind and to the right, and over the weapon's plate far ahead.
TEST_F(SampleHudTest, TheCheckPointArrowIsLitOnScreenAndClearOfThePlatesFromEveryHeadingAndDistance) {
    HudOnLevel game;
    ASSERT_NO_FATAL_FAILURE(game.Open(m_folder,
                                      "hud = CreateInterface('hud', 0) InitLevel('level1') StartLevel() "
                                      "SetText(hud, 'message', 'The gate at check point 2 is open') "
                                      "SetWindowVisible(hud, 'engine1', true)"));
    lua_State* state = game.State();
    CPInterface* hud = game.Hud();
    CPLevel* level = GetLevel();
    ASSERT_TRUE(hud && level && level->Scene().MiniMap() && level->Scene().Camera() && level->GetPlayerCar());
    const SPCheckPoint* shown = level->Stages().NextCheckPoint();
    ASSERT_TRUE(level->Stages().CurrentCheckPoint() && shown && shown->object);
    const CPWindow& arrow = *hud->FindElement("arrow");
    CPCamera& camera = *level->Scene().Camera();
    const PVector3 car = level->GetPlayerCar()->GetPosition();
    camera.position = car;
    camera.heading = camera.targetHeading = level->GetPlayerHeading();
    camera.changed = true;
    camera.Update();
    const float ground = shown->object->GetPosition().z;
    g_frameDelta = 0.05f;
    int cases = 0;
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const float bearing = camera.heading + static_cast<float>(degrees) * kPi / 180.0f;
        for (const float distance : {10.0f, 15.0f, 20.0f, 30.0f, 50.0f, 75.0f, 100.0f, 150.0f, 200.0f}) {
            shown->object->SetPosition(
                {car.x + distance * std::cos(bearing), car.y + distance * std::sin(bearing), ground});
            for (int frame = 0; frame < 6; ++frame) {
                ASSERT_EQ(luaL_dostring(state, "UpdateGameInterface(hud)"), 0) << lua_tostring(state, -1);
                ASSERT_TRUE(arrow.IsVisible()) << degrees << " degrees, " << distance << " units, frame " << frame;
            }
            const Rectangle box = ArrowBox(arrow);
            constexpr float kRounding = 0.01f;
            EXPECT_TRUE(box.left > -kRounding && box.top > -kRounding && box.right < 640.0f + kRounding &&
                        box.bottom < 480.0f + kRounding)
                << degrees << " degrees, " << distance << " units: " << box.left << "," << box.top << " to "
                << box.right << "," << box.bottom;
            const std::vector<Rectangle> plates = Plates(*hud, *level->Scene().MiniMap());
            ASSERT_GT(plates.size(), 10u);
            for (const Rectangle& plate : plates) {
                EXPECT_FALSE(Overlap(box, plate))
                    << degrees << " degrees, " << distance << " units: the arrow " << box.left << "," << box.top
                    << " to " << box.right << "," << box.bottom << " over the plate " << plate.left << "," << plate.top
                    << " to " << plate.right << "," << plate.bottom;
            }
            ++cases;
        }
    }
    EXPECT_EQ(cases, 24 * 9);
    g_frameDelta = 0.0f;
}

}  // namespace
