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
#include "game/LevelRecordName.h"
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

    // Starts the application with a window and the sample's scripts and gives the HUD's script,
    // the counter probe in place; nullptr, the failure noted, where any of that fails.
    static TPtr<CPLuaScript> GameMenuWithProbe(CPApplication& application, TPtr<CPRender>& render) {
        application.Init();
        if (!GetScriptManager()->LoadList() || !apptest::OpenWindowWithRenderer(application, render)) {
            ADD_FAILURE() << "the sample's scripts or the window do not start";
            return nullptr;
        }
        TPtr<CPLuaScript> gamemenu = GetScriptManager()->GetScript("gamemenu");
        if (!gamemenu || luaL_dostring(gamemenu->GetState(), kCounterProbe) != 0) {
            ADD_FAILURE() << "no gamemenu script takes the counter probe";
            return nullptr;
        }
        return gamemenu;
    }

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
    TPtr<CPRender> render;
    TPtr<CPLuaScript> gamemenu = GameMenuWithProbe(application, render);
    ASSERT_TRUE(gamemenu);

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

bool Overlap(const Rectangle& a, const Rectangle& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A level played on the screen (640 x 480 unless told) with the HUD, set up by a few lines of Lua
// that leave the HUD in "hud"; the HUD is released and the level deleted when it goes.
class HudOnLevel {
public:
    void Open(apptest::WorkingFolder& folder, const char* start, int width = 640, int height = 480) {
        folder.Write("config.cfg", "screenWidth = " + std::to_string(width) + "\nscreenHeight = " +
                                       std::to_string(height) + "\n");
        application_.Init();
        ASSERT_TRUE(apptest::OpenWindowWithRenderer(application_, render_, width, height));
        ASSERT_EQ(g_screenWidth, width);
        ASSERT_EQ(g_screenHeight, height);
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
// screen; the marker of a check point far to the north lies whole on the map, so the N beside the
// map leaves it in view. Before, that marker stood on the square's edge, half under the N.
TEST_F(SampleHudTest, TheNorthMarkGoesRoundTheMinimapTowardNorthClearOfTheMarkers) {
    HudOnLevel game;
    ASSERT_NO_FATAL_FAILURE(game.Open(m_folder, "hud = CreateInterface('hud', 0) InitLevel('level1')"));
    lua_State* state = game.State();
    CPInterface* hud = game.Hud();
    const CPLevel* level = GetLevel();
    ASSERT_TRUE(hud && level && level->Scene().MiniMap() && level->GetPlayerCar());
    const SPCheckPoint* checkPoint = level->Stages().NextCheckPoint();
    ASSERT_TRUE(checkPoint && checkPoint->object);
    CPMiniMap& map = *level->Scene().MiniMap();
    const PVector3 car = level->GetPlayerCar()->GetPosition();
    checkPoint->object->SetPosition(car + PVector3{0.0f, 500.0f, 0.0f});
    map.SetTarget(checkPoint->object);
    const TPtr<CPGameObject> marker = map.GetCheckPointMarker();
    ASSERT_TRUE(marker);
    constexpr float kMarkerHalf = 5.0f;  // the sample's markers are 10-pixel squares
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
        // The N stands beside the map, the marker whole on it.
        const PVector3 middle = map.Centre(), at = marker->GetPosition();
        EXPECT_GT(std::max(std::fabs(mark.x - middle.x), std::fabs(mark.y - middle.y)), CPMiniMap::kHalfSide) << heading;
        EXPECT_LE(std::max(std::fabs(at.x - middle.x), std::fabs(at.y - middle.y)) + kMarkerHalf,
                  CPMiniMap::kHalfSide + 0.01f)
            << heading << ": the marker at " << at.x << "," << at.y << ", the N " << box.left << "," << box.top
            << " to " << box.right << "," << box.bottom;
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

// How far apart two rectangles stand: the widest gap between them along x or y; 0 or less where
// they overlap.
float Apart(const Rectangle& a, const Rectangle& b) {
    return std::max({b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom});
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

// How far the point lies outside the arrow's square as drawn; 0 inside it.
float OutsideArrow(const CPWindow& arrow, float x, float y) {
    const bool turned = arrow.angle != 0.0f;
    const float dx = x - (turned ? arrow.x : arrow.x + arrow.w / 2.0f);
    const float dy = y - (turned ? arrow.y : arrow.y + arrow.h / 2.0f);
    const float c = std::cos(arrow.angle), s = std::sin(arrow.angle);
    const float across = std::fabs(dx * c + dy * s) - arrow.w / 2.0f;
    const float along = std::fabs(-dx * s + dy * c) - arrow.h / 2.0f;
    return std::hypot(std::max(across, 0.0f), std::max(along, 0.0f));
}

// Whether the glow of radius round (x, y) lies whole on the 640 x 480 screen and off every plate.
bool InPlainView(const std::vector<Rectangle>& plates, float x, float y, float radius) {
    if (x - radius < 0.0f || y - radius < 0.0f || x + radius > 640.0f || y + radius > 480.0f) return false;
    return std::none_of(plates.begin(), plates.end(), [&](const Rectangle& plate) {
        const float dx = std::max({plate.left - x, 0.0f, x - plate.right});
        const float dy = std::max({plate.top - y, 0.0f, y - plate.bottom});
        return std::hypot(dx, dy) < radius;
    });
}

// How high over their feet the lamps glow, and how far their glows reach: the beacon's and the
// tower's glow sprites (beacon.rdf, target.rdf), half their sizes.
constexpr float kBeaconLamp = 6.8f;
constexpr float kTowerLamp = 5.45f;
constexpr float kBeaconGlow = 1.5f;
constexpr float kTowerGlow = 1.8f;
// How near an arrow's axis passes to the lamp it points at, in pixels.
constexpr float kAim = 2.0f;

// The sample HUD on level1 with the chase view behind the car, as at the start (640 x 480 unless
// told), from which the sweeps move a target round the car: from every heading of the view in
// steps of 15 degrees and 10 to 200 units away.
class HudSweep {
public:
    void Open(apptest::WorkingFolder& folder, int width = 640, int height = 480) {
        width_ = width;
        height_ = height;
        ASSERT_NO_FATAL_FAILURE(game_.Open(folder,
                                           "hud = CreateInterface('hud', 0) InitLevel('level1') StartLevel() "
                                           "SetText(hud, 'message', 'The gate at check point 2 is open') "
                                           "SetWindowVisible(hud, 'engine1', true)",
                                           width, height));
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

    // The chase view as the level's first frame sets it: 0.1 over the car's foot, looking along the
    // heading (radians about z from +x) the car faces.
    void LookAlong(float heading) {
        CPCamera& camera = *level_->Scene().Camera();
        camera.position = {car_.x, car_.y, 0.1f};
        camera.heading = camera.targetHeading = heading;
        camera.changed = true;
        camera.Update();
    }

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
                ScreenPoint(foot + PVector3{0.0f, 0.0f, lampHeight}, camera.GetRenderCamera()->GetViewProjection(),
                            width_, height_, x, y);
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

    // Where the view shows the point; false behind the eye.
    bool Seen(const PVector3& point, float& x, float& y) const {
        return ScreenPoint(point, level_->Scene().Camera()->GetRenderCamera()->GetViewProjection(), width_, height_, x,
                           y);
    }
    // How far the glow of the lamp height over the foot reaches on the screen; 0 behind the eye.
    float GlowRadius(const PVector3& foot, float height, float glow) const {
        float x = 0.0f, y = 0.0f, topX = 0.0f, topY = 0.0f;
        if (!Seen(foot + PVector3{0.0f, 0.0f, height}, x, y) ||
            !Seen(foot + PVector3{0.0f, 0.0f, height + glow}, topX, topY)) {
            return 0.0f;
        }
        return std::hypot(topX - x, topY - y);
    }

    std::vector<const CPInterface*> beside;

private:
    HudOnLevel game_;
    CPLevel* level_ = nullptr;
    PVector3 car_{};
    int width_ = 640, height_ = 480;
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

// The HUD's arrows on level1 in a mission with the game's timer stopped, so that the towers'
// blinking arrows stay lit, and the tower of the current targets.
class LitArrows {
public:
    void Open(apptest::WorkingFolder& folder) {
        ASSERT_NO_FATAL_FAILURE(sweep.Open(folder));
        ASSERT_NO_FATAL_FAILURE(sweep.Run("StopGlobalTimer() SetCurrentMission(1)"));
        const CPLevel::ObjectList* towers = sweep.Level().Stages().CheckPointTargets();
        if (!towers || towers->empty()) towers = sweep.Level().Stages().StageTargets();
        ASSERT_TRUE(towers && !towers->empty() && towers->front());
        tower = towers->front().Get();
        checkPoint = sweep.Level().Stages().NextCheckPoint()->object.Get();
        for (const TPtr<CPWindow>& window : sweep.Hud().GetElements()) {
            if (window->GetName().rfind("arrow", 0) == 0) arrows.push_back(window.Get());
        }
        ASSERT_EQ(arrows.size(), 11u) << "the check point's and ten towers' arrows";
    }

    // The arrows shown toward the check point ("arrow") or toward the towers.
    std::vector<const CPWindow*> Shown(bool towardTheCheckPoint) const {
        std::vector<const CPWindow*> shown;
        for (const CPWindow* arrow : arrows) {
            if (arrow->IsVisible() && (arrow->GetName() == "arrow") == towardTheCheckPoint) shown.push_back(arrow);
        }
        return shown;
    }

    TPtr<CPGlobalTimer> timer{new CPGlobalTimer};
    HudSweep sweep;
    CPGameObject* tower = nullptr;
    CPGameObject* checkPoint = nullptr;
    std::vector<const CPWindow*> arrows;
};

// The check point and the tower swept round the car: no arrow covers the lamp it marks; its
// square keeps off the lamp's glow. Before, the cyan arrow stood at the marker over the beacon,
// which far off lies a few pixels above the lamp: at 75 units and more its square covered the
// glow, and near the screen's top edge it stood on the glow, pointing a few pixels away.
TEST_F(SampleHudTest, NoArrowCoversTheLampItMarks) {
    LitArrows lit;
    ASSERT_NO_FATAL_FAILURE(lit.Open(m_folder));
    const struct {
        const char* what;
        CPGameObject* target;
        float lampHeight, glow;
        bool towardTheCheckPoint;
    } cases[] = {{"the check point", lit.checkPoint, kBeaconLamp, kBeaconGlow, true},
                 {"the tower", lit.tower, kTowerLamp, kTowerGlow, false}};
    for (const auto& c : cases) {
        int pointedAt = 0;
        lit.sweep.Sweep(
            *c.target, c.lampHeight, 1, [](const std::string&) {},
            [&](const std::string& place, const std::vector<Rectangle>&, float lampX, float lampY) {
                const float radius = lit.sweep.GlowRadius(c.target->GetPosition(), c.lampHeight, c.glow);
                for (const CPWindow* arrow : lit.Shown(c.towardTheCheckPoint)) {
                    if (MissBy(*arrow, lampX, lampY) >= kAim) continue;
                    ++pointedAt;
                    EXPECT_GE(OutsideArrow(*arrow, lampX, lampY), radius)
                        << arrow->GetName() << " toward " << c.what << " at " << place << ": the lamp at " << lampX
                        << "," << lampY;
                }
            });
        EXPECT_GE(pointedAt, 20) << c.what << ": places where an arrow points at the lamp";
    }
}

// The tower and the check point ten units beyond it swept round the car together: the arrows
// shown stand at least half an arrow's width apart, so that side by side they read as two shapes.
// Before, with both the same way off the view, the cyan and the yellow arrow stood on one spot;
// then 4 pixels apart, where players read the pair as one shape.
TEST_F(SampleHudTest, TwoArrowsStandAtLeastHalfAnArrowApart) {
    LitArrows lit;
    ASSERT_NO_FATAL_FAILURE(lit.Open(m_folder));
    const float ground = lit.tower->GetPosition().z;
    const PVector3 car = lit.sweep.Level().GetPlayerCar()->GetPosition();
    const float heading = lit.sweep.Level().Scene().Camera()->heading;
    int pairs = 0;
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const float bearing = heading + static_cast<float>(degrees) * kPi / 180.0f;
        const PVector3 way{std::cos(bearing), std::sin(bearing), 0.0f};
        for (const float distance : {20.0f, 40.0f, 80.0f, 150.0f}) {
            lit.tower->SetPosition(PVector3{car.x, car.y, ground} + way * distance);
            lit.checkPoint->SetPosition(PVector3{car.x, car.y, ground} + way * (distance + 10.0f));
            ASSERT_NO_FATAL_FAILURE(lit.sweep.Run("UpdateGameInterface(hud)"));
            std::vector<const CPWindow*> shown = lit.Shown(true);
            for (const CPWindow* arrow : lit.Shown(false)) shown.push_back(arrow);
            for (size_t a = 0; a < shown.size(); ++a) {
                for (size_t b = a + 1; b < shown.size(); ++b) {
                    ++pairs;
                    const float halfWidth = std::max(shown[a]->w, shown[b]->w) / 2.0f;
                    EXPECT_GE(Apart(ArrowBox(*shown[a]), ArrowBox(*shown[b])), halfWidth - 0.01f)
                        << shown[a]->GetName() << " and " << shown[b]->GetName() << " at " << degrees << " degrees, "
                        << distance << " units";
                }
            }
        }
    }
    EXPECT_GE(pairs, 48) << "places where both arrows show";
}

// The tower swept round the car: wherever the view shows its foot but the screen's edge or a plate
// hides some of its lamp's glow, a yellow arrow points at the lamp. Before, a lamp whose middle
// lay off the screen or just beside a plate got no arrow.
TEST_F(SampleHudTest, ALampHiddenInPartGetsItsArrow) {
    LitArrows lit;
    ASSERT_NO_FATAL_FAILURE(lit.Open(m_folder));
    int hidden = 0;
    lit.sweep.Sweep(
        *lit.tower, kTowerLamp, 1, [](const std::string&) {},
        [&](const std::string& place, const std::vector<Rectangle>& plates, float lampX, float lampY) {
            float footX = 0.0f, footY = 0.0f;
            const PVector3 foot = lit.tower->GetPosition();
            const float radius = lit.sweep.GlowRadius(foot, kTowerLamp, kTowerGlow);
            if (!lit.sweep.Seen(foot, footX, footY) || footX < 2.0f || footX > 638.0f || footY < 2.0f ||
                footY > 478.0f || !std::isfinite(lampX) || radius <= 0.0f ||
                InPlainView(plates, lampX, lampY, radius)) {
                return;
            }
            ++hidden;
            float nearest = std::numeric_limits<float>::infinity();
            for (const CPWindow* arrow : lit.Shown(false)) nearest = std::min(nearest, MissBy(*arrow, lampX, lampY));
            EXPECT_LT(nearest, kAim) << "the tower at " << place << ": the lamp at " << lampX << "," << lampY
                                     << ", its glow " << radius << " px round";
        });
    EXPECT_GE(hidden, 5) << "places where the edge or a plate hides some of the lamp";
}

// A screen size the game offers.
struct ScreenSize {
    int width, height;
};

void PrintTo(const ScreenSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

class SampleHudStartTest : public SampleHudTest, public ::testing::WithParamInterface<ScreenSize> {};

// Level1 at the start of mission 1, the HUD's script having begun the mission's HUD
// (InitGameInterface), in its first frames of 0.05 s: the tower of stage 1 where it stands, its
// lamp cut by the screen's top edge, and the same tower where the tower of check point 2 stands,
// its lamp in part behind the Money digits ("score"), each get a lime arrow in every frame that
// points at the lamp from beside it: clear of its glow and of the tower's shaft below it. Before,
// the towers' arrows began their blink dark, so the first half second showed none; and once lit,
// the arrow to the lamp at the top edge stood below it, on the shaft, pointing up.
TEST_P(SampleHudStartTest, InTheFirstFramesATowerWhoseLampTheTopEdgeOrTheMoneyDigitsHideGetsItsArrowBesideIt) {
    const ScreenSize size = GetParam();
    const float width = static_cast<float>(size.width), height = static_cast<float>(size.height);
    HudSweep sweep;
    ASSERT_NO_FATAL_FAILURE(sweep.Open(m_folder, size.width, size.height));
    sweep.LookAlong(kHalfPi);  // the car starts facing north
    ASSERT_NO_FATAL_FAILURE(sweep.Run("SetCurrentMission(1) InitGameInterface(hud)"));
    const CPLevel::ObjectList* towers = sweep.Level().Stages().StageTargets();
    ASSERT_TRUE(towers && towers->size() == 1u && towers->front());
    CPGameObject& tower = *towers->front();
    const CPWindow& arrow = *sweep.Hud().FindElement("arrow1");
    const SPInterfaceText* money = sweep.Hud().FindText("score");
    ASSERT_TRUE(money && money->object);
    const auto& digits = money->object->GetAttachment().Get<CPRenderObject>()->GetVertices();
    // The tower of check point 2, at the start no target: the two towers change places.
    const CPLevel::ObjectList* later = sweep.Level().Stages().ListAt(LevelList::CheckPointTarget, 1);
    ASSERT_TRUE(later && later->size() == 1u && later->front());
    CPGameObject& barrierTower = *later->front();
    const PVector3 topEdge = tower.GetPosition(), behindTheDigits = barrierTower.GetPosition();
    const struct {
        const char* what;
        PVector3 foot, other;
    } cases[] = {{"the top edge", topEdge, behindTheDigits}, {"the Money digits", behindTheDigits, topEdge}};
    for (const auto& c : cases) {
        tower.SetPosition(c.foot);
        barrierTower.SetPosition(c.other);
        float lampX = 0.0f, lampY = 0.0f, footX = 0.0f, footY = 0.0f;
        ASSERT_TRUE(sweep.Seen(c.foot + PVector3{0.0f, 0.0f, kTowerLamp}, lampX, lampY));
        ASSERT_TRUE(sweep.Seen(c.foot, footX, footY));
        const float radius = sweep.GlowRadius(c.foot, kTowerLamp, kTowerGlow);
        // As the start shows it: the glow cut by the top edge, or partly behind the digits.
        const Rectangle glow{lampX - radius, lampY - radius, lampX + radius, lampY + radius};
        const Rectangle digitsBox = Around(digits, 0.0f, 0.0f);
        if (c.foot.x == behindTheDigits.x) {
            ASSERT_TRUE(Overlap(glow, digitsBox) && glow.top < digitsBox.top)
                << c.what << ": the lamp at " << lampX << "," << lampY << ", " << radius << " px round";
        } else {
            ASSERT_TRUE(glow.top < 0.0f && glow.bottom > 0.0f && footY < height)
                << c.what << ": the lamp at " << lampX << "," << lampY << ", " << radius << " px round";
        }
        for (int frame = 0; frame < 4; ++frame) {
            const std::string place = std::string(c.what) + ", frame " + std::to_string(frame);
            ASSERT_NO_FATAL_FAILURE(sweep.Run("UpdateGameInterface(hud)"));
            ASSERT_TRUE(arrow.IsVisible()) << place;
            EXPECT_LT(MissBy(arrow, lampX, lampY), kAim) << place;
            EXPECT_GE(OutsideArrow(arrow, lampX, lampY), radius) << place << ": on the glow";
            const Rectangle box = ArrowBox(arrow);
            EXPECT_TRUE(box.left > -0.01f && box.top > -0.01f && box.right < width + 0.01f &&
                        box.bottom < height + 0.01f)
                << place;
            for (float along = 0.0f; along <= 1.0f; along += 0.05f) {
                const float x = lampX + (footX - lampX) * along, y = lampY + radius + (footY - lampY - radius) * along;
                EXPECT_GT(OutsideArrow(arrow, x, y), 0.0f) << place << ": on the shaft at " << x << "," << y;
            }
        }
        sweep.Run("InitGameInterface(hud)");
    }
}

INSTANTIATE_TEST_SUITE_P(BothSizes, SampleHudStartTest,
                         ::testing::Values(ScreenSize{640, 480}, ScreenSize{1024, 768}));

// The HUD's message in the words of a turned view: "mission_text_turned" brings new words and the
// words they replace; the message still showing those takes the new ones without showing longer,
// and any other message, or none, stays. Before, the script knew no such command, so a gate's
// message kept the words of the moment the gate opened.
TEST_F(SampleHudTest, AMessageTakesTheTurnedViewsWordsWhileItShows) {
    CPApplication application;
    TPtr<CPRender> render;
    TPtr<CPLuaScript> gamemenu = GameMenuWithProbe(application, render);
    ASSERT_TRUE(gamemenu);
    ASSERT_EQ(luaL_dostring(gamemenu->GetState(), R"(
delta = 0
function GetDeltaTime() return delta end
function SetText(hud, name, text) if name == 'message' then shown = shown .. 'message=' .. text .. ';' end end
)"),
              0);
    TPtr<CPInterface> hud(new CPInterface);
    hud->Load("hud", 0);
    hud->Activate(200);
    gamemenu->Update();
    Shown(*gamemenu);
    const auto send = [&](const char* command, const char* params, float seconds) {
        lua_pushnumber(gamemenu->GetState(), seconds);
        lua_setglobal(gamemenu->GetState(), "delta");
        if (command) GetScriptManager()->SendCommandByName("gamemenu", command, params);
        gamemenu->Update();
        return Shown(*gamemenu);
    };
    EXPECT_EQ(send("mission_text", "The gate to your right is open", 0.0f), "message=The gate to your right is open;");
    EXPECT_EQ(send("mission_text_turned", "The gate ahead of you is open,The gate to your right is open", 1.0f),
              "message=The gate ahead of you is open;");
    EXPECT_EQ(send("mission_text_turned", "The gate to your left is open,The gate to your right is open", 1.0f), "")
        << "the words replaced are no longer shown";
    EXPECT_EQ(send("mission_text2", "Armour", 0.0f), "message=Armour;");
    EXPECT_EQ(send("mission_text_turned", "The gate to your left is open,The gate ahead of you is open", 0.0f), "")
        << "another message took its place";
    EXPECT_EQ(send("mission_text", "The gate to your right is open", 0.0f), "message=The gate to your right is open;");
    EXPECT_EQ(send(nullptr, nullptr, 4.0f), "message=;") << "its time ran out";
    EXPECT_EQ(send("mission_text_turned", "The gate behind you is open,The gate to your right is open", 0.0f), "");

    hud->Deactivate();
    gamemenu = nullptr;
    hud = nullptr;
    render = nullptr;
    CollectGarbage();
}

}  // namespace
