/*
 * Draws and drives the minimap. Load takes the map texture, the level's size and the screen
 * corner, and builds the arrow, check point and target markers. Update runs once a frame: it
 * records the car's place on the map and the view heading, then turns and places the markers. A
 * position becomes its offset from the car in the view frame, then pixels by Scale, and is pushed
 * onto the square's edge when it falls outside. WriteGeometry uses the last Update's mapX, mapY
 * and viewHeading to texture a quad with the car's spot at its centre.
 */
#include "game/PMiniMap.h"

#include <algorithm>
#include <cmath>

#include "Render/PGameObject.h"
#include "Render/PMaterial.h"
#include "Render/PMaterialManager.h"
#include "Render/PObjectLoader.h"
#include "Render/PVertex.h"
#include "core/PGlobalTimer.h"
#include "core/PLog.h"
#include "core/SettingsVariables.h"
#include "game/PLevel.h"
#include "math/PMathConstants.h"
#include "math/PMatrix.h"
#include "math/ViewFrame.h"

namespace {

// The render layer of the map material, and the layer the marker models load on.
constexpr int32_t kMapLayer = 198;
constexpr int32_t kMarkerLayerBase = 200;

// The named child of the model, or null (logged) when the model or the child is missing.
TPtr<CPGameObject> Marker(const TPtr<CPGameObject>& model, const char* modelName, const char* child) {
    // A null model skips the child lookup, and either kind of miss logs the same warning.
    TPtr<CPGameObject> marker = model ? model->GetChild(child) : nullptr;
    if (!marker) GetLog()->Warn("Minimap: %s has no \"%s\"; that marker is left out\n", modelName, child);
    return marker;
}

// Moves a marker to a screen point and refreshes its transform.
void Place(CPGameObject& marker, const PVector3& point) {
    marker.SetPosition(point);
    marker.UpdateTransform();
}

}  // namespace

CPMiniMap::~CPMiniMap() = default;

void CPMiniMap::Load(const std::string& levelName, float levelWidth, float levelDepth) {
    // The square's half side shows 0.2 of the level's width. For a width of 1000, that is 200
    // world units from the car to the edge.
    viewScale = 0.2f;
    if (CPMaterialManager* materials = GetMaterialManager()) {
        material = materials->GetMaterial(kMapLayer, "interface3.fx", {levelName + "\\map.tga"});
    }
    width = levelWidth;
    depth = levelDepth;
    // screenX and screenY are the square's top-left corner, kScreenMargin in from the right and
    // bottom screen edges. The square spans 2 * kHalfSide from there.
    screenX = static_cast<float>(g_screenWidth) - kScreenMargin;
    screenY = static_cast<float>(g_screenHeight) - kScreenMargin;
    LoadMarkers();
    LoadTargetMarkers();
    // The targets are cleared so that no pointer survives until the first CollectTargets.
    targetCount = 0;
    targets.fill(nullptr);
}

void CPMiniMap::LoadMarkers() {
    CPObjectLoader* loader = GetObjectLoader();
    markerModel = loader ? loader->LoadObject("minimap_obj.rdf", kMarkerLayerBase) : nullptr;
    arrowMarker = Marker(markerModel, "minimap_obj.rdf", "arrow");
    checkPointMarker = Marker(markerModel, "minimap_obj.rdf", "checkpoint");
    if (arrowMarker) arrowMarker->SetVisible(true);
    // The check point marker stays hidden until SetTarget gives it a check point.
    if (checkPointMarker) checkPointMarker->SetVisible(false);
}

void CPMiniMap::LoadTargetMarkers() {
    CPObjectLoader* loader = GetObjectLoader();
    const TPtr<CPGameObject> model = loader ? loader->LoadObject("minimap_obj2.rdf", kMarkerLayerBase) : nullptr;
    const TPtr<CPGameObject> source = Marker(model, "minimap_obj2.rdf", "checkpoint");
    // All kTargetMarkerCount markers are made even when the source is missing. They then stay
    // blank and hidden.
    buildObject = new CPGameObject("build");
    for (int32_t i = 0; i < kTargetMarkerCount; ++i) {
        TPtr<CPGameObject> marker(new CPGameObject("build" + std::to_string(i)));
        if (source) marker->CopyFrom(source);
        marker->SetVisible(false);
        targetMarkers[i] = marker;
        buildObject->AddChild(marker);
    }
}

// A null check point hides only the check point marker and leaves the arrow as it was.
void CPMiniMap::SetTarget(TPtr<CPGameObject> checkPoint) {
    target = std::move(checkPoint);
    if (target) {
        if (arrowMarker) arrowMarker->SetVisible(true);
        if (checkPointMarker) checkPointMarker->SetVisible(true);
    } else if (checkPointMarker) {
        checkPointMarker->SetVisible(false);
    }
}

// Pixels per world unit: the square's half side shows viewScale of the level's width.
float CPMiniMap::Scale() const { return width > 0.0f ? kHalfSide / (viewScale * width) : 0.0f; }

// The square's centre on screen, where the car always sits.
PVector3 CPMiniMap::Centre() const { return {screenX + kHalfSide, screenY + kHalfSide, 0.0f}; }

PVector3 CPMiniMap::MapPoint(const PVector3& position, const PVector3& carPosition) const {
    return WithinSquare(position, carPosition, kHalfSide);
}

PVector3 CPMiniMap::MarkerPoint(const PVector3& position, const PVector3& carPosition) const {
    return WithinSquare(position, carPosition, kHalfSide - kMarkerInset);
}

PVector3 CPMiniMap::WithinSquare(const PVector3& position, const PVector3& carPosition, float halfSide) const {
    // With a zero width, Scale is 0 and every point lands on the centre.
    PVector2 p = ViewFrameOffset(position - carPosition, viewHeading) * Scale();
    // Points outside the square, measured by their larger coordinate, are pulled onto its edge in
    // the same direction. With a half side of 50, (100, 20) becomes (50, 10).
    if (std::max(std::fabs(p.x), std::fabs(p.y)) > halfSide) p = OntoSquare(p, halfSide);
    return {Centre().x + p.x, Centre().y + p.y, 0.0f};
}

PVector3 CPMiniMap::NorthMark() const {
    // World +y, turned into the view frame, is pushed out to the ring of half side kNorthRing.
    const PVector2 p = OntoSquare(ViewFrameOffset({0.0f, 1.0f, 0.0f}, viewHeading), kNorthRing);
    return {Centre().x + p.x, Centre().y + p.y, 0.0f};
}

// This scales any nonzero offset, inside or outside, so its larger coordinate equals halfSide. A
// zero offset is returned unchanged to avoid dividing by zero.
PVector2 CPMiniMap::OntoSquare(const PVector2& offset, float halfSide) {
    const float largest = std::max(std::fabs(offset.x), std::fabs(offset.y));
    return largest > 0.0f ? offset * (halfSide / largest) : offset;
}

void CPMiniMap::Update(const PVector3& carPosition, float carHeading, float newViewHeading) {
    // The car's place from the map's left and top edges, with y flipped. For a width of 1000 and x
    // = 100, mapX is 600, which becomes u = 0.6 in WriteGeometry.
    mapX = width / 2.0f + carPosition.x;
    mapY = depth / 2.0f - carPosition.y;
    viewHeading = newViewHeading;
    if (arrowMarker) {
        arrowMarker->SetVisible(true);
        // The arrow model points up the screen (-y) unturned: turned by the car's heading against the
        // view's, it points where the view shows the car heading.
        arrowMarker->SetRotation(QuaternionRotationAxis({0.0f, 0.0f, 1.0f}, carHeading - viewHeading));
        // The map is centred on the car, so the arrow never leaves the centre.
        Place(*arrowMarker, Centre());
    }
    UpdateCheckPointMarker(carPosition);
    CollectTargets();
    UpdateTargetMarkers(carPosition);
}

void CPMiniMap::UpdateCheckPointMarker(const PVector3& carPosition) {
    if (!target || !checkPointMarker) return;
    checkPointMarker->SetPosition(MarkerPoint(target->GetPosition(), carPosition));
    // The blink time builds up each frame. The marker toggles once it reaches kCheckPointBlink.
    checkPointBlink += g_frameDelta;
    if (IsGameTimerStopped()) {
        checkPointMarker->SetVisible(true);  // paused: lit, not caught in the dark half of its blink
    } else if (checkPointBlink >= kCheckPointBlink) {
        checkPointBlink = 0.0f;
        checkPointMarker->SetVisible(!checkPointMarker->IsVisible());
    }
    checkPointMarker->UpdateTransform();
}

void CPMiniMap::CollectTargets() {
    targetCount = 0;
    targets.fill(nullptr);
    const CPLevel* level = GetLevel();
    if (!level) return;
    // Stage targets come first, then check point targets. Null lists are skipped.
    for (const CPLevel::ObjectList* list : {level->Stages().StageTargets(), level->Stages().CheckPointTargets()}) {
        if (!list) continue;
        for (const TPtr<CPGameObject>& object : *list) {
            // Targets beyond the marker count go unshown, and the return ends both lists.
            if (targetCount >= kTargetMarkerCount) return;
            // Raw pointers are kept only for this frame's UpdateTargetMarkers.
            targets[targetCount++] = object.Get();
        }
    }
}

void CPMiniMap::UpdateTargetMarkers(const PVector3& carPosition) {
    targetBlink += g_frameDelta;
    // One shared blink drives every target marker, so they all flash together.
    if (targetBlink >= kTargetBlink) {
        targetBlink = 0.0f;
        targetsShown = !targetsShown;
    }
    for (int32_t i = 0; i < kTargetMarkerCount; ++i) {
        CPGameObject& marker = *targetMarkers[i];
        // Markers beyond this frame's target count are hidden.
        if (i >= targetCount) {
            marker.SetVisible(false);
            continue;
        }
        marker.SetVisible(targetsShown || IsGameTimerStopped());
        Place(marker, MarkerPoint(targets[i]->GetPosition(), carPosition));
    }
}

// This writes 4 vertices and 6 indices, so the caller must provide room for both. base is the
// index of the first vertex in the shared buffer.
void CPMiniMap::WriteGeometry(SPVertex* vertices, uint16_t* indices, uint16_t base) {
    const float u = width > 0.0f ? mapX / width : 0.0f;
    const float v = depth > 0.0f ? mapY / depth : 0.0f;
    const float scale = Scale();
    const struct {
        float x, y;
    } corners[4] = {{kHalfSide, -kHalfSide}, {-kHalfSide, -kHalfSide}, {-kHalfSide, kHalfSide}, {kHalfSide, kHalfSide}};
    for (int32_t i = 0; i < 4; ++i) {
        // The ground that the corner shows: u runs along +x over the width, v along -y over the depth.
        const PVector3 ground = scale > 0.0f ? WorldOffsetOfView({corners[i].x, corners[i].y}, viewHeading) / scale
                                             : PVector3{0.0f, 0.0f, 0.0f};
        // The vertex sits at the square's corner on screen, and its texture coordinate is the
        // ground that corner shows, measured from the car's spot (u, v).
        vertices[i].position = {screenX + kHalfSide + corners[i].x, screenY + kHalfSide + corners[i].y, 0.0f};
        vertices[i].tex0 = {u + ground.x / width, v - (depth > 0.0f ? ground.y / depth : 0.0f)};
    }
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    // The indices are offset by base, so the quad can follow other geometry in the same buffer.
    for (int32_t i = 0; i < 6; ++i) indices[i] = static_cast<uint16_t>(base + quad[i]);
}
