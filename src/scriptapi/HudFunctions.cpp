#include "scriptapi/HudFunctions.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/PGlobalTimer.h"
#include "core/SettingsVariables.h"
#include "game/LevelRecordName.h"
#include "game/PCamera.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "game/PMiniMap.h"
#include "game/PPlayerCar.h"
#include "interface/HitSide.h"
#include "interface/HudArrows.h"
#include "interface/PFontManager.h"
#include "interface/PInterface.h"
#include "math/PMatrix.h"
#include "math/PQuaternion.h"
#include "math/PVector2.h"
#include "math/ViewFrame.h"
#include "Render/PGameObject.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRenderObject.h"
#include "script/PScriptManager.h"
#include "script/ScriptHandles.h"
#include "scriptapi/InterfaceArgument.h"

namespace {

constexpr float kTargetBlink = 0.5f;
constexpr int kTargetArrows = 10;
// The check point's marker, while it is in view, stands at this height over the check point:
// above the lamp and glow of its beacon.
constexpr float kMarkerHeight = 10.0f;
// How high over their feet the lamps of the check point's beacon and of the towers glow: an arrow
// toward a target in view points at its lamp.
constexpr float kBeaconLampHeight = 6.8f;
constexpr float kTowerLampHeight = 5.45f;
// How far the glows round those lamps reach: half their sprites' sizes (beacon.rdf, target.rdf).
constexpr float kBeaconGlowRadius = 1.5f;
constexpr float kTowerGlowRadius = 1.8f;

// A box standing on a target's foot, turned with it: half its side and its height, in units.
struct StandingBox {
    float halfSide, height;
};

// The bodies that hold the lamps up: the beacon's frame on the ground and its pole (beacon.obj),
// the tower's plinth and its shaft (target.obj).
constexpr StandingBox kBeaconBody[] = {{4.0f, 0.12f}, {0.2f, 5.0f}};
constexpr StandingBox kTowerBody[] = {{1.1f, 0.6f}, {0.8f, 5.0f}};
constexpr size_t kMostBodyBoxes = 2;

// The HUD's state between calls.
int g_missionTextShown = 0;
float g_targetArrowTimer = 0.0f;
bool g_targetArrowsOn = false;
// What the arrows keep clear of this frame: the plates (CollectPlates), the lamps in view
// (CollectLamps) and each arrow placed; their room grows once, to the most the HUD has shown.
std::vector<ScreenBox> g_plates;
std::vector<ScreenBox> g_arrows;
// A lamp in view and the target whose it is.
struct LampInView {
    const CPGameObject* target;
    ScreenLamp lamp;
};
std::vector<LampInView> g_lamps;
// The glows that the arrow being placed keeps clear of: those of the lamps in view but its own.
std::vector<ScreenBox> g_glows;

std::string StringArgument(lua_State* state, int index) {
    const char* text = lua_tostring(state, index);
    return text ? text : "";
}

void SetVisible(CPInterface& hud, const std::string& name, bool visible) {
    if (CPWindow* window = hud.FindElement(name)) window->SetVisible(visible);
}

// A count for the HUD's texts: truncated, kept to what three digits show, 0 for no number.
int Count(float value) { return std::isfinite(value) ? static_cast<int>(std::clamp(value, -999.0f, 999.0f)) : 0; }

// The life in per cent of the car's most, rounded up: a car that lives never shows 0.
int LifeShown(const CPPlayerCar& car) {
    return car.maxHealth > 0.0f ? Count(std::ceil(car.health / car.maxHealth * 100.0f)) : 0;
}

void SetText(CPInterface& hud, const std::string& name, const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    hud.SetTextString(name, text);
}

// Places the window at the other's position and shows it.
void MoveOnto(CPInterface& hud, const std::string& name, const std::string& place) {
    CPWindow* window = hud.FindElement(name);
    const CPWindow* anchor = hud.FindElement(place);
    if (!window) return;
    if (anchor) {
        window->x = anchor->x;
        window->y = anchor->y;
    }
    window->SetVisible(true);
}

// The heading the view looks along: the chase camera's, or the car's without one.
float ViewHeading(const CPLevel& level) {
    const CPCamera* view = level.Scene().Camera().Get();
    return view ? view->heading : level.GetPlayerHeading();
}

// The camera the level is drawn with, or null.
TPtr<CPPerspectiveCamera> RenderCamera(const CPLevel& level) {
    const CPCamera* view = level.Scene().Camera().Get();
    return view ? view->GetRenderCamera() : nullptr;
}

// Whether the level's view shows the point (give or take a unit).
bool InView(const CPLevel& level, const PVector3& point) {
    const TPtr<CPPerspectiveCamera> camera = RenderCamera(level);
    const PVector3 margin{1.0f, 1.0f, 1.0f};
    return camera && camera->TestBox(point - margin, point + margin);
}

// The screen point (pixels) where the level's view shows the point height over the foot, on the
// screen or off it; none without a view or when it lies behind the eye.
std::optional<PVector2> SeenAt(const CPLevel& level, const PVector3& foot, float height) {
    const TPtr<CPPerspectiveCamera> camera = RenderCamera(level);
    PVector2 seen{};
    const PVector3 point = foot + PVector3{0.0f, 0.0f, height};
    if (!camera || !ScreenPoint(point, camera->GetViewProjection(), g_screenWidth, g_screenHeight, seen.x, seen.y)) {
        return std::nullopt;
    }
    return seen;
}

// The lamp glowing height over the foot, with its glow of that radius (units), as the level's view
// shows it on the screen or off it; none without a view or when it lies behind the eye.
std::optional<ScreenLamp> LampSeen(const CPLevel& level, const PVector3& foot, float height, float glowRadius) {
    const std::optional<PVector2> middle = SeenAt(level, foot, height);
    const std::optional<PVector2> top = SeenAt(level, foot, height + glowRadius);
    if (!middle || !top) return std::nullopt;
    return ScreenLamp{middle->x, middle->y, Vec2Length(*top - *middle)};
}

// What an arrow of the HUD points at: a target, whose lamp glows lampHeight over its foot with a
// glow of glowRadius on a body of those boxes. Its arrow, while the target is in view, starts
// startHeight over the foot; a target onlyWhereHidden gets that arrow only while a plate of the
// HUD or the screen's edge hides some of its lamp's glow.
struct ArrowTarget {
    const CPGameObject* object;
    float startHeight, lampHeight, glowRadius;
    std::span<const StandingBox> body;
    bool onlyWhereHidden;
};

// The next check point: in view, its arrow stays over its beacon, at the marker above the lamp and
// glow, pointing down at the lamp.
ArrowTarget CheckPoint(const CPGameObject& beacon) {
    return {&beacon, kMarkerHeight, kBeaconLampHeight, kBeaconGlowRadius, kBeaconBody, false};
}

// A tower: in view, it has an arrow only while its lamp is hidden in part; the arrow starts at the
// lamp and so stands beside the plate or the edge, pointing at the lamp.
ArrowTarget Tower(const CPGameObject& tower) {
    return {&tower, kTowerLampHeight, kTowerLampHeight, kTowerGlowRadius, kTowerBody, true};
}

// The lamp of the target as the level's view shows it; none behind the eye.
std::optional<ScreenLamp> LampOf(const CPLevel& level, const ArrowTarget& target) {
    return LampSeen(level, target.object->GetPosition(), target.lampHeight, target.glowRadius);
}

// The box standing on the target's foot as the level's view shows it: the hull of its corners;
// none where a corner lies behind the eye.
std::optional<ScreenShape> BoxSeen(const CPLevel& level, const CPGameObject& target, const StandingBox& box) {
    const PMatrix turn = MatrixRotationQuaternion(target.GetRotation());
    std::array<PVector2, 8> corners{};
    size_t count = 0;
    for (const float height : {0.0f, box.height}) {
        for (const float x : {-box.halfSide, box.halfSide}) {
            for (const float y : {-box.halfSide, box.halfSide}) {
                const PVector3 offset = Vec3TransformNormal({x, y, 0.0f}, turn);
                const std::optional<PVector2> corner = SeenAt(level, target.GetPosition() + offset, height);
                if (!corner) return std::nullopt;
                corners[count++] = *corner;
            }
        }
    }
    return HullOf(corners);
}

// Where an arrow's centre stands before it keeps clear of the HUD's plates, and how it turns: a
// border arrow keeps its angle (radians, 0 pointing up, clockwise), and the line toward the
// screen's middle it moves along is the line it points along; an arrow toward a target in view
// turns toward the lamp's screen point from wherever it ends up, and knows its target and the
// shapes of the body under the lamp as the view shows them.
struct ArrowPlace {
    float x = 0.0f, y = 0.0f;
    float angle = 0.0f;
    std::optional<ScreenLamp> lamp;
    const CPGameObject* target = nullptr;
    std::array<ScreenShape, kMostBodyBoxes> body{};
    size_t bodyShapes = 0;
};

// The arrow on the screen's border toward a target, turned the way from the car toward it as the
// view shows it; none for a target where the car stands.
std::optional<ArrowPlace> BorderArrow(const CPLevel& level, const PVector3& target, const PVector3& car) {
    ArrowPlace place;
    if (!ArrowToward(target, car, ViewHeading(level), g_screenWidth, g_screenHeight, place.x, place.y, place.angle)) {
        return std::nullopt;
    }
    return place;
}

// Whether the lamp's glow lies whole on the screen, where no plate of the HUD and no arrow placed
// before hides any of it.
bool InPlainViewOfTheHud(const ScreenLamp& lamp) {
    return InPlainView(lamp, g_plates, g_screenWidth, g_screenHeight) &&
           InPlainView(lamp, g_arrows, g_screenWidth, g_screenHeight);
}

// Every arrow of the HUD follows this rule. A target off the view gets the border arrow. A target
// in view gets an arrow from startHeight over its foot toward its lamp, unless it is
// onlyWhereHidden and the lamp's glow is in plain view; where the view shows the target but not
// that start or the lamp (they lie behind the eye), the border arrow. None where no arrow can point.
std::optional<ArrowPlace> ArrowFor(const CPLevel& level, const ArrowTarget& target, const PVector3& car) {
    const PVector3 foot = target.object->GetPosition();
    if (!InView(level, foot)) return BorderArrow(level, foot, car);
    const std::optional<ScreenLamp> lamp = LampOf(level, target);
    if (target.onlyWhereHidden && !(lamp && !InPlainViewOfTheHud(*lamp))) return std::nullopt;
    const std::optional<PVector2> start = SeenAt(level, foot, target.startHeight);
    if (!lamp || !start) return BorderArrow(level, foot, car);
    ArrowPlace place{start->x, start->y, 0.0f, lamp, target.object};
    for (const StandingBox& box : target.body) {
        const std::optional<ScreenShape> shape = BoxSeen(level, *target.object, box);
        if (shape && place.bodyShapes < place.body.size()) place.body[place.bodyShapes++] = *shape;
    }
    return place;
}

// Puts the arrow's centre at (x, y), turned by angle. A turned window turns about its centre, which
// then stands at its place; one pointing straight up stands at its top-left corner.
void SetArrow(CPWindow& arrow, float x, float y, float angle) {
    const bool turned = angle != 0.0f;
    arrow.x = turned ? x : x - arrow.w / 2.0f;
    arrow.y = turned ? y : y - arrow.h / 2.0f;
    arrow.angle = angle;
}

// The glows of the lamps in view but the target's.
std::span<const ScreenBox> GlowsBeside(const CPGameObject* target) {
    g_glows.clear();
    for (const LampInView& lamp : g_lamps) {
        if (lamp.target != target) g_glows.push_back(GlowBox(lamp.lamp));
    }
    return g_glows;
}

// Sets the arrow at its place, or as near as it keeps clear of the HUD's plates, of the glows of
// the lamps in view but its own and (by half its width) of the arrows placed before, turned as the
// place says, and adds its box to what the arrows after it keep clear of. A border arrow's box is
// known from its angle; an arrow toward a lamp turns only once it stands, so it keeps clear however
// it turns, and it stands clear of the lamp's glow and, where it can, of the body below the lamp,
// starting from the side of the lamp where its place lies. False (the arrow is not drawn) where no
// place on the screen is clear of the glow: the lamp is then in view.
bool PlaceArrow(CPInterface& hud, const std::string& name, const ArrowPlace& place) {
    CPWindow* arrow = hud.FindElement(name);
    if (!arrow) return false;
    const float reach = TurningReach(arrow->w, arrow->h);
    const ScreenBox box =
        place.lamp ? ScreenBox{-reach, -reach, reach, reach} : TurnedBox(0.0f, 0.0f, arrow->w, arrow->h, place.angle);
    const ArrowSurroundings around{g_plates, GlowsBeside(place.target), g_arrows, arrow->w};
    float x = place.x, y = place.y;
    KeepClear(x, y, box.right, box.bottom, around, g_screenWidth, g_screenHeight);
    if (place.lamp) {
        const LampTarget target{*place.lamp, std::span(place.body.data(), place.bodyShapes),
                                {place.x - place.lamp->x, place.y - place.lamp->y}};
        if (!StandClearOfLamp(x, y, arrow->h / 2.0f, box.right, box.bottom, target, around, g_screenWidth,
                              g_screenHeight)) {
            return false;
        }
    }
    SetArrow(*arrow, x, y, place.lamp ? AngleAlong(place.lamp->x - x, place.lamp->y - y) : place.angle);
    g_arrows.push_back({x + box.left, y + box.top, x + box.right, y + box.bottom});
    return true;
}

// The check point's arrow is lit in every frame that shows a check point.
void UpdateCheckPointArrow(CPInterface& hud, const CPLevel& level, CPGameData* data, const CPGameObject* target,
                           const PVector3& car) {
    if (!target) {
        SetVisible(hud, "arrow", false);
        g_missionTextShown = 0;
        return;
    }
    if (g_missionTextShown < 1) {
        const std::string key = data && data->mission != 0 ? "gtpg" : "gtnl";
        const std::string text = data ? data->strings[key] : std::string();
        if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByName("gamemenu", "mission_text", text);
        ++g_missionTextShown;
    }
    const std::optional<ArrowPlace> place = ArrowFor(level, CheckPoint(*target), car);
    SetVisible(hud, "arrow", place && PlaceArrow(hud, "arrow", *place));
}

std::string ArrowName(int number) { return "arrow" + std::to_string(number); }

// One blinking arrow per target of the current stage, then of the current check point, up to ten.
void UpdateTargetArrows(CPInterface& hud, const CPLevel& level, const CPGameData* data, const PVector3& car) {
    g_targetArrowTimer += g_frameDelta;
    int arrow = 1;
    if (data && data->mission != 0) {
        for (const CPLevel::ObjectList* targets : {level.Stages().StageTargets(), level.Stages().CheckPointTargets()}) {
            if (!targets) continue;
            for (const TPtr<CPGameObject>& object : *targets) {
                if (!object) continue;
                if (arrow > kTargetArrows) break;
                const std::optional<ArrowPlace> place = ArrowFor(level, Tower(*object), car);
                if (!place) continue;
                if (arrow == 1 && g_targetArrowTimer >= kTargetBlink) {
                    g_targetArrowTimer = 0.0f;
                    g_targetArrowsOn = !g_targetArrowsOn;
                }
                const bool placed = PlaceArrow(hud, ArrowName(arrow), *place);
                SetVisible(hud, ArrowName(arrow), placed && (g_targetArrowsOn || IsGameTimerStopped()));
                ++arrow;
            }
        }
    }
    for (; arrow <= kTargetArrows; ++arrow) SetVisible(hud, ArrowName(arrow), false);
}

// The red marks at the screen's edges, in the order of HitSide: each in the middle of its edge,
// shown while a mark of the car's points that way as the view shows it.
constexpr const char* kHitMarks[] = {"hit_ahead", "hit_left", "hit_behind", "hit_right"};
constexpr size_t kHitSides = std::size(kHitMarks);

void PlaceAtEdge(CPWindow& mark, HitSide side) {
    const float width = static_cast<float>(g_screenWidth), height = static_cast<float>(g_screenHeight);
    mark.x = side == HitSide::Left ? 0.0f : side == HitSide::Right ? width - mark.w : (width - mark.w) / 2.0f;
    mark.y = side == HitSide::Ahead ? 0.0f : side == HitSide::Behind ? height - mark.h : (height - mark.h) / 2.0f;
}

void UpdateHitMarks(CPInterface& hud, const CPLevel& level, const CPPlayerCar& car) {
    std::array<bool, kHitSides> shown{};
    for (const HitMarks::Mark& mark : car.hitMarks.Marks()) {
        if (mark.timeLeft <= 0.0f) continue;
        shown[static_cast<size_t>(HitSideOf(ViewFrameOffset(mark.from, ViewHeading(level))))] = true;
    }
    for (size_t side = 0; side < kHitSides; ++side) {
        CPWindow* mark = hud.FindElement(kHitMarks[side]);
        if (!mark) continue;
        if (shown[side]) PlaceAtEdge(*mark, static_cast<HitSide>(side));
        mark->SetVisible(shown[side]);
    }
}

// The windows that the HUD places itself, its arrows and hit marks, are no plates.
bool IsHudMark(const std::string& name) {
    return name.rfind("arrow", 0) == 0 ||
           std::find(std::begin(kHitMarks), std::end(kHitMarks), name) != std::end(kHitMarks);
}

// The box round the vertices, moved by (x, y); false without vertices.
template <typename Vertices>
bool BoxOf(const Vertices& vertices, float x, float y, ScreenBox& box) {
    if (vertices.empty()) return false;
    constexpr float kFar = std::numeric_limits<float>::infinity();
    box = {kFar, kFar, -kFar, -kFar};
    for (const SPVertex& vertex : vertices) {
        box.left = std::min(box.left, vertex.position.x + x);
        box.right = std::max(box.right, vertex.position.x + x);
        box.top = std::min(box.top, vertex.position.y + y);
        box.bottom = std::max(box.bottom, vertex.position.y + y);
    }
    return true;
}

// The screens shown beside the HUD (the menu over a paused mission).
bool BesideTheHud(const CPInterface& screen, const CPInterface& hud) {
    return &screen != &hud && screen.IsScreenActive();
}

// The plates of one screen: its windows shown (but the arrows and hit marks) and its texts.
void AddPlatesOf(const CPInterface& screen) {
    ScreenBox box;
    for (const TPtr<CPWindow>& window : screen.GetElements()) {
        if (window->IsVisible() && !IsHudMark(window->GetName()) &&
            BoxOf(window->GetVertices(), window->x, window->y, box)) {
            g_plates.push_back(box);
        }
    }
    for (const auto& [name, text] : screen.GetTexts()) {
        CPRenderObject* glyphs = text.object ? text.object->GetAttachment().Get<CPRenderObject>() : nullptr;
        if (glyphs && BoxOf(glyphs->GetVertices(), 0.0f, 0.0f, box)) g_plates.push_back(box);
    }
}

// What the HUD shows this frame that its arrows keep clear of: the plates of the HUD and of every
// screen shown beside it, and the minimap's square.
void CollectPlates(const CPInterface& hud, const CPLevel& level) {
    g_plates.clear();
    size_t most = hud.GetElements().size() + hud.GetTexts().size() + 1;
    for (const CPInterface* screen : CPInterface::GetLiveList()) {
        if (BesideTheHud(*screen, hud)) most += screen->GetElements().size() + screen->GetTexts().size();
    }
    g_plates.reserve(most);
    AddPlatesOf(hud);
    for (const CPInterface* screen : CPInterface::GetLiveList()) {
        if (BesideTheHud(*screen, hud)) AddPlatesOf(*screen);
    }
    if (const CPMiniMap* map = level.Scene().MiniMap().Get()) {
        const PVector3 middle = map->Centre();
        const float half = CPMiniMap::kHalfSide;
        g_plates.push_back({middle.x - half, middle.y - half, middle.x + half, middle.y + half});
    }
}

// The window that shows a weapon: upgrades share their base weapon's window.
std::string WeaponWindow(const std::string& weapon) {
    for (const char* base : {"hmgun", "ssrlauncher", "firethrower"}) {
        const std::string name = base;
        if (weapon == name + "2" || weapon == name + "3") return name;
    }
    return weapon;
}

void UpdateWeapons(CPInterface& hud, const SPCarSetup& setup, const CPPlayerCar& car) {
    for (int slot = 0; slot < 3; ++slot) {
        const std::string& weapon = setup.weapons[static_cast<size_t>(slot)];
        if (weapon.empty() || car.currentWeapon != slot) continue;
        MoveOnto(hud, WeaponWindow(weapon), "slot2");
        const int level = setup.weaponLevels[static_cast<size_t>(slot)];
        for (int point = 1; point <= 4; ++point) SetVisible(hud, "point" + std::to_string(point), point <= level);
    }
}

void UpdateMines(CPInterface& hud, const CPPlayerCar& car) {
    if (!car.hasMineLayer) {
        SetVisible(hud, "no_mina", true);
        hud.SetTextString("mines", "00");
        return;
    }
    SetVisible(hud, "mines", true);
    SetText(hud, "mines", "%02d", Count(static_cast<float>(car.mineInfo.capacity) * car.mineFill));
    MoveOnto(hud, car.mineName, "no_mina");
    SetVisible(hud, "mines", true);
}

void UpdateCursor(CPInterface& hud, const CPPlayerCar& car) {
    if (hud.GetCursorName().empty()) return;
    const int kind = car.weaponKind;
    if (kind >= 2 && kind <= 4) {
        hud.SetCursorObject("fire");
    } else if (kind >= 5 && kind <= 7) {
        hud.SetCursorObject("rocket");
    } else if (kind >= 9 && kind <= 11) {
        hud.SetCursorObject("plazma");
    }
}

// The "N" goes round the minimap to where the minimap shows north.
void PlaceNorthMark(CPInterface& hud, const CPLevel& level) {
    const CPMiniMap* map = level.Scene().MiniMap().Get();
    const SPInterfaceText* mark = hud.FindText("north_label");
    if (!map || !mark) return;
    const CPFontManager* fonts = GetFontManager();
    const SPFont* font = fonts ? fonts->FindFont(mark->font) : nullptr;
    const float halfLine = font ? font->glyphs.lineHeight / 2.0f : 0.0f;
    const PVector3 middle = map->NorthMark();
    hud.MoveText("north_label", middle.x, middle.y - halfLine);
}

// Every lamp in view this frame: the check point's beacon's and every standing tower's.
void CollectLamps(const CPLevel& level, const CPGameObject* checkPoint) {
    g_lamps.clear();
    const auto add = [&](const ArrowTarget& target) {
        if (!InView(level, target.object->GetPosition())) return;
        if (const std::optional<ScreenLamp> lamp = LampOf(level, target)) g_lamps.push_back({target.object, *lamp});
    };
    if (checkPoint) add(CheckPoint(*checkPoint));
    for (const LevelList kind : {LevelList::StageTarget, LevelList::CheckPointTarget}) {
        for (const CPLevel::ObjectList& towers : level.Stages().Lists(kind)) {
            for (const TPtr<CPGameObject>& tower : towers) {
                if (tower) add(Tower(*tower));
            }
        }
    }
}

void UpdateHud(CPInterface& hud, const CPLevel& level, const CPPlayerCar& car, const CPGameObject* checkPoint) {
    CPGameData* data = GetGameData();
    for (const char* name : {"hmgun", "ssrlauncher", "firethrower", "contact", "no_mina", "slot2", "super1"}) {
        SetVisible(hud, name, false);
    }
    PlaceNorthMark(hud, level);
    UpdateHitMarks(hud, level, car);
    static const SPCarSetup kNoSetup;
    const SPCarSetup& setup = data ? data->committedSetup : kNoSetup;
    SetVisible(hud, "super1", true);
    SetText(hud, "bombs", "%02d", setup.superWeaponCount);
    SetVisible(hud, "green3", setup.superWeapon == "super2" || setup.superWeapon == "super3");
    SetVisible(hud, "green4", setup.superWeapon == "super3");
    SetText(hud, "life", "%03d", LifeShown(car));
    UpdateWeapons(hud, setup, car);
    UpdateMines(hud, car);
    UpdateCursor(hud, car);
    // The arrows last, clear of everything else the HUD shows.
    CollectPlates(hud, level);
    CollectLamps(level, checkPoint);
    g_arrows.clear();
    g_arrows.reserve(1 + kTargetArrows);
    const PVector3 carPosition = car.GetPosition();
    UpdateCheckPointArrow(hud, level, data, checkPoint, carPosition);
    UpdateTargetArrows(hud, level, data, carPosition);
    hud.BuildGeometry();
}

}  // namespace

int ScriptUpdateGameInterface(lua_State* state) {
    if (CameraZoom > 0.0f) return 0;
    CPLevel* level = GetLevel();
    const SPCheckPoint* next = level ? level->Stages().NextCheckPoint() : nullptr;
    const bool hasCheckPoint = level && level->Stages().CurrentCheckPoint() && next && next->object;
    CPInterface* hud = InterfaceArgument(state, 1);
    CPPlayerCar* car = level ? level->GetPlayerCar() : nullptr;
    if (!hud || !car) return 0;
    UpdateHud(*hud, *level, *car, hasCheckPoint ? next->object.Get() : nullptr);
    return 0;
}

int ScriptInitGameInterface(lua_State* state) {
    if (!InterfaceArgument(state, 1)) return 0;
    // A new mission's towers: their arrows' blink starts lit.
    g_targetArrowTimer = 0.0f;
    g_targetArrowsOn = true;
    return 0;
}

int ScriptSetCursor(lua_State* state) {
    const std::string name = luaL_checkstring(state, 2);
    if (CPInterface* hud = InterfaceArgument(state, 1)) hud->SetCursorObject(name);
    return 0;
}

int ScriptGetCursor(lua_State* state) {
    const CPInterface* hud = InterfaceArgument(state, 1);
    lua_pushstring(state, hud ? hud->GetCursorName().c_str() : "");
    return 1;
}

int ScriptEngineState(lua_State* state) {
    CPInterface* hud = InterfaceArgument(state, 1);
    const CPGameData* data = GetGameData();
    if (hud && data && !data->committedSetup.engine.empty()) {
        SetVisible(*hud, data->committedSetup.engine, lua_toboolean(state, 2) != 0);
    }
    return 0;
}

int ScriptGetWindowPosition(lua_State* state) {
    CPInterface* hud = InterfaceArgument(state, 1);
    const CPWindow* window = hud ? hud->FindElement(StringArgument(state, 2)) : nullptr;
    lua_pushnumber(state, window ? window->x : 0.0f);
    lua_pushnumber(state, window ? window->y : 0.0f);
    return 2;
}

int ScriptGetTextPosition(lua_State* state) {
    CPInterface* hud = InterfaceArgument(state, 1);
    const SPInterfaceText* text = hud ? hud->FindText(StringArgument(state, 2)) : nullptr;
    lua_pushnumber(state, text ? text->x : 0.0f);
    lua_pushnumber(state, text ? text->y : 0.0f);
    return 2;
}
