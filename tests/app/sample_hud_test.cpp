// The sample HUD's script "gamemenu": money changed while the HUD is not shown (in the shop, where
// "change_money" finds no running HUD to reach) is what the HUD shows once it comes up, and the
// money the level sends later follows; the "N" beside the minimap goes round it with the view; the
// check point's arrow is lit and clear of the HUD's plates wherever the check point lies, and points
// at its beacon where a plate hides it; under the pause every arrow keeps clear of the menu, and a
// tower that a plate hides is pointed at.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "AI/AI_Task.h"
#include "InProcessGame.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"
#include "WorkingFolder.h"
#include "app/Application.h"
#include "core/PGlobalTimer.h"
#include "core/SettingsVariables.h"
#include "game/PCamera.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "game/PMiniMap.h"
#include "game/PPlayerCar.h"
#include "math/PMathConstants.h"
#include "physics/PPhysics.h"
#include "interface/HudArrows.h"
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

// The plates of a screen as a player sees them: the windows shown but the arrows and red hit marks,
// and the texts' glyphs.
void AddPlates(const CPInterface& screen, std::vector<Rectangle>& plates) {
    for (const TPtr<CPWindow>& window : screen.GetElements()) {
        const std::string& name = window->GetName();
        if (!window->IsVisible() || name.rfind("arrow", 0) == 0 || name.rfind("hit_", 0) == 0) continue;
        plates.push_back(Around(window->GetVertices(), window->x, window->y));
    }
    for (const auto& [name, text] : screen.GetTexts()) {
        const auto& glyphs = text.object->GetAttachment().Get<CPRenderObject>()->GetVertices();
        if (!glyphs.empty()) plates.push_back(Around(glyphs, 0.0f, 0.0f));
    }
}

// The plates of the HUD, with the minimap's square.
std::vector<Rectangle> Plates(const CPInterface& hud, const CPMiniMap& map) {
    std::vector<Rectangle> plates;
    AddPlates(hud, plates);
    const PVector3 middle = map.Centre();
    plates.push_back({middle.x - CPMiniMap::kHalfSide, middle.y - CPMiniMap::kHalfSide, middle.x + CPMiniMap::kHalfSide,
                      middle.y + CPMiniMap::kHalfSide});
    return plates;
}

// An arrow as drawn: a turned window turns about its centre, which stands at its place; one
// pointing up stands at its top-left corner.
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

bool Inside(float x, float y, const Rectangle& box) {
    return box.left < x && x < box.right && box.top < y && y < box.bottom;
}

// Whether the view shows the point under a plate.
bool UnderAPlate(const std::vector<Rectangle>& plates, float x, float y) {
    return std::any_of(plates.begin(), plates.end(), [&](const Rectangle& plate) { return Inside(x, y, plate); });
}

// How far the point lies from the arrow's axis, the ray from its centre the way its tip points
// (the window's texture points up; its angle turns it clockwise); infinite behind the arrow.
float MissBy(const CPWindow& arrow, float x, float y) {
    const bool turned = arrow.angle != 0.0f;
    const float centreX = turned ? arrow.x : arrow.x + arrow.w / 2.0f;
    const float centreY = turned ? arrow.y : arrow.y + arrow.h / 2.0f;
    const float alongX = std::sin(arrow.angle), alongY = -std::cos(arrow.angle);
    const float ahead = (x - centreX) * alongX + (y - centreY) * alongY;
    if (!(ahead > 0.0f)) return std::numeric_limits<float>::infinity();
    return std::fabs((x - centreX) * alongY - (y - centreY) * alongX);
}

// How high over their feet the lamps glow: the beacon's and the tower's glow sprites
// (beacon.rdf, target.rdf).
constexpr float kBeaconLamp = 6.8f;
constexpr float kTowerLamp = 5.45f;
// How near an arrow's axis passes to the lamp it points at, in pixels.
constexpr float kAim = 2.0f;

// The sample HUD on level1 with the chase view behind the car, from which the sweeps move a target
// round the car: from every heading of the view in steps of 15 degrees and 10 to 200 units away.
class HudSweep {
public:
    void Open(apptest::WorkingFolder& folder) {
        ASSERT_NO_FATAL_FAILURE(game_.Open(folder,
                                           "hud = CreateInterface('hud', 0) InitLevel('level1') StartLevel() "
                                           "SetText(hud, 'message', 'The gate at check point 2 is open') "
                                           "SetWindowVisible(hud, 'engine1', true)"));
        level_ = GetLevel();
        ASSERT_TRUE(level_ && level_->Scene().MiniMap() && level_->Scene().Camera() && level_->GetPlayerCar());
        CPCamera& camera = *level_->Scene().Camera();
        car_ = level_->GetPlayerCar()->GetPosition();
        camera.position = car_;
        camera.heading = camera.targetHeading = level_->GetPlayerHeading();
        camera.changed = true;
        camera.Update();
        g_frameDelta = 0.05f;
    }
    ~HudSweep() { g_frameDelta = 0.0f; }

    // Runs the Lua line in the level's script.
    void Run(const char* line) { ASSERT_EQ(luaL_dostring(State(), line), 0) << lua_tostring(State(), -1); }

    // For every place of the sweep: moves the object there, lets the HUD place its arrows in
    // frames frames (each followed by eachFrame) and calls check with the place's description and
    // where the view shows the object's lamp, lampHeight over its foot (off the screen, or
    // behind the eye, at infinity). Returns at how many places the view shows the lamp under a plate
    // in the top third (the top corners' texts and plates).
    template <typename EachFrame, typename Check>
    int Sweep(CPGameObject& object, float lampHeight, int frames, EachFrame eachFrame, Check check) {
        const float ground = object.GetPosition().z;
        const CPCamera& camera = *level_->Scene().Camera();
        int cornered = 0;
        for (int degrees = 0; degrees < 360; degrees += 15) {
            const float bearing = camera.heading + static_cast<float>(degrees) * kPi / 180.0f;
            for (const float distance : {10.0f, 15.0f, 20.0f, 25.0f, 30.0f, 35.0f, 40.0f, 45.0f, 50.0f, 60.0f, 75.0f,
                                         100.0f, 150.0f, 200.0f}) {
                const PVector3 foot{car_.x + distance * std::cos(bearing), car_.y + distance * std::sin(bearing),
                                    ground};
                object.SetPosition(foot);
                const std::string place =
                    std::to_string(degrees) + " degrees, " + std::to_string(static_cast<int>(distance)) + " units";
                for (int frame = 0; frame < frames; ++frame) {
                    Run("UpdateGameInterface(hud)");
                    eachFrame(place);
                }
                float x = std::numeric_limits<float>::infinity(), y = x;
                ScreenPoint(foot + PVector3{0.0f, 0.0f, lampHeight}, camera.GetRenderCamera()->GetViewProjection(), 640,
                            480, x, y);
                const std::vector<Rectangle> plates = AllPlates();
                cornered += y < 480.0f / 3.0f && UnderAPlate(plates, x, y);
                check(place, plates, x, y);
            }
        }
        return cornered;
    }

    // The plates of the HUD and of the screens shown beside it.
    std::vector<Rectangle> AllPlates() {
        std::vector<Rectangle> plates = Plates(*game_.Hud(), *level_->Scene().MiniMap());
        for (const CPInterface* screen : beside) AddPlates(*screen, plates);
        return plates;
    }

    lua_State* State() { return game_.State(); }
    CPInterface& Hud() { return *game_.Hud(); }
    CPLevel& Level() { return *level_; }

    std::vector<const CPInterface*> beside;

private:
    HudOnLevel game_;
    CPLevel* level_ = nullptr;
    PVector3 car_{};
};

// Whether the arrow stands on the 640 x 480 screen and over no plate.
void ExpectClear(const CPWindow& arrow, const std::vector<Rectangle>& plates, const std::string& place) {
    const Rectangle box = ArrowBox(arrow);
    constexpr float kRounding = 0.01f;
    EXPECT_TRUE(box.left > -kRounding && box.top > -kRounding && box.right < 640.0f + kRounding &&
                box.bottom < 480.0f + kRounding)
        << arrow.GetName() << " at " << place << ": " << box.left << "," << box.top << " to " << box.right << ","
        << box.bottom;
    for (const Rectangle& plate : plates) {
        EXPECT_FALSE(Overlap(box, plate))
            << arrow.GetName() << " at " << place << ": the arrow " << box.left << "," << box.top << " to " << box.right
            << "," << box.bottom << " over the plate " << plate.left << "," << plate.top << " to " << plate.right << ","
            << plate.bottom;
    }
}

// The shown check point swept round the car, with the engine's warning and a level message shown
// too: in every frame the cyan arrow is lit, on the 640 x 480 screen and over no plate of the HUD,
// and wherever the view shows the beacon's lamp under a plate (a text at the top right, the
// weapon's label at the top left), the arrow's axis passes through the lamp. Before, the arrow
// blinked (dark every other quarter second), stood over the life panel with the check point behind
// the car and over the minimap behind and to the right, and over the weapon's plate far ahead; and
// with the beacon under a plate it stood beside the plate pointing straight down, at the ground.
TEST_F(SampleHudTest, TheCheckPointArrowIsLitOnScreenClearOfThePlatesAndPointsAtAHiddenBeaconFromEveryPlace) {
    HudSweep sweep;
    ASSERT_NO_FATAL_FAILURE(sweep.Open(m_folder));
    const SPCheckPoint* shown = sweep.Level().Stages().NextCheckPoint();
    ASSERT_TRUE(sweep.Level().Stages().CurrentCheckPoint() && shown && shown->object);
    const CPWindow& arrow = *sweep.Hud().FindElement("arrow");
    int places = 0;
    const int cornered = sweep.Sweep(
        *shown->object, kBeaconLamp, 6, [&](const std::string& place) { ASSERT_TRUE(arrow.IsVisible()) << place; },
        [&](const std::string& place, const std::vector<Rectangle>& plates, float lampX, float lampY) {
            ASSERT_GT(plates.size(), 10u);
            ExpectClear(arrow, plates, place);
            if (UnderAPlate(plates, lampX, lampY)) {
                EXPECT_LT(MissBy(arrow, lampX, lampY), kAim) << place << ": the lamp at " << lampX << "," << lampY;
            }
            ++places;
        });
    EXPECT_EQ(places, 24 * 14);
    EXPECT_GE(cornered, 8) << "places where a plate in a top corner hides the lamp";
}

// Under the pause, with its menu shown beside the HUD (a row at the bottom left, right above the
// HUD's panel), the check point and a tower swept round the car: every arrow shown stands on the
// screen and over no plate of the HUD and the menu, and wherever the view shows the tower's lamp
// under a plate, a yellow arrow's axis passes through it. Before, the arrows to the check point
// and the towers behind and to the left stood over the menu's buttons, and a tower in view got no
// arrow, though a text at the top right or the weapon's label hid it.
TEST_F(SampleHudTest, UnderThePauseEveryArrowIsClearOfTheMenuAndAHiddenTowerIsPointedAt) {
    HudSweep sweep;
    ASSERT_NO_FATAL_FAILURE(sweep.Open(m_folder));
    TPtr<CPGlobalTimer> timer(new CPGlobalTimer);
    ASSERT_NO_FATAL_FAILURE(sweep.Run(
        "pause = CreateInterface('pause', 0) ActivateInterface(pause) StopGlobalTimer() SetCurrentMission(1)"));
    lua_getglobal(sweep.State(), "pause");
    const CPInterface* pause = CPInterface::FindLive(ToObject(sweep.State(), -1));
    lua_pop(sweep.State(), 1);
    ASSERT_TRUE(pause && pause->IsScreenActive());
    sweep.beside.push_back(pause);
    const SPCheckPoint* shown = sweep.Level().Stages().NextCheckPoint();
    const CPLevel::ObjectList* towers = sweep.Level().Stages().CheckPointTargets();
    if (!towers || towers->empty()) towers = sweep.Level().Stages().StageTargets();
    ASSERT_TRUE(shown && shown->object && towers && !towers->empty() && towers->front());
    std::vector<const CPWindow*> arrows;
    for (const TPtr<CPWindow>& window : sweep.Hud().GetElements()) {
        if (window->GetName().rfind("arrow", 0) == 0) arrows.push_back(window.Get());
    }
    ASSERT_EQ(arrows.size(), 11u) << "the check point's and ten towers' arrows";
    const auto clear = [&](const std::string& place, const std::vector<Rectangle>& plates) {
        for (const CPWindow* arrow : arrows) {
            if (arrow->IsVisible()) ExpectClear(*arrow, plates, place);
        }
    };
    const auto noFrameCheck = [](const std::string&) {};
    sweep.Sweep(*shown->object, kBeaconLamp, 1, noFrameCheck,
                [&](const std::string& place, const std::vector<Rectangle>& plates, float, float) {
                    clear("the check point at " + place, plates);
                });
    const int cornered = sweep.Sweep(
        *towers->front(), kTowerLamp, 1, noFrameCheck,
        [&](const std::string& place, const std::vector<Rectangle>& plates, float lampX, float lampY) {
            clear("the tower at " + place, plates);
            if (!UnderAPlate(plates, lampX, lampY)) return;
            float nearest = std::numeric_limits<float>::infinity();
            for (const CPWindow* arrow : arrows) {
                if (arrow->IsVisible() && arrow->GetName() != "arrow") {
                    nearest = std::min(nearest, MissBy(*arrow, lampX, lampY));
                }
            }
            EXPECT_LT(nearest, kAim) << "the tower at " << place << ": the lamp at " << lampX << "," << lampY;
        });
    EXPECT_GE(cornered, 8) << "places where a plate in a top corner hides the tower's lamp";
    ASSERT_NO_FATAL_FAILURE(sweep.Run("DeactivateInterface(pause) Release(pause)"));
}

}  // namespace
