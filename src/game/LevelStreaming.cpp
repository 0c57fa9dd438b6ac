/*
 * Keeps the level's dynamic objects split between an active list and a grid of parked cells laid
 * over a terrain centred on the origin; each coordinate is shifted by half the extent so that
 * cells count from the terrain's low edge. Layout must run first, because every lookup checks
 * against its cell counts. Every lookup reads cell column × m_cellsY + row. Follow first parks the
 * active objects that went out of range, then brings in the parked ones of the car's window that
 * came within it.
 */
#include "game/LevelStreaming.h"

#include <algorithm>
#include <cmath>

#include "Render/PGameObject.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"

namespace {

// Cells per unit.
constexpr float kPerCell = 1.0f / LevelStreaming::kCellSize;

// The cell of a coordinate measured from the terrain's low edge, or -1 outside 0..count - 1.
// Truncation toward zero keeps up to one cell beyond the low edge in the first cell.
int32_t CellOf(float fromLowEdge, int32_t count) {
    // The negated test also rejects NaN. With count 5, fromLowEdge -5 gives -0.5, which truncates
    // to cell 0, while 50 gives 5.0 and returns -1.
    const float cell = fromLowEdge * kPerCell;
    if (!(cell > -1.0f && cell < static_cast<float>(count))) return -1;
    return static_cast<int32_t>(cell);
}

// The cell of a coordinate clamped to 0..count - 1 (count > 0).
int32_t ClampedCellOf(float fromLowEdge, int32_t count) {
    // With count 40, -30 clamps to cell 0 and 415 clamps to 39.
    const float cell = std::clamp(fromLowEdge * kPerCell, 0.0f, static_cast<float>(count - 1));
    return static_cast<int32_t>(cell);
}

bool Touches(const CPGameObject& object, const PVector3& centre, float radius) {
    return object.GetPartBounds().IntersectsSphere(centre, radius);
}

}  // namespace

void LevelStreaming::Layout(float width, float depth) {
    m_width = width;
    m_depth = depth;
    // Partial cells are dropped: a width of 105 gives 10 columns, so x beyond 100 from the low
    // edge has no cell and objects there cannot be parked.
    m_cellsX = static_cast<int32_t>(width * kPerCell);
    m_cellsY = static_cast<int32_t>(depth * kPerCell);
    m_parkedCells.assign(static_cast<size_t>(m_cellsX) * static_cast<size_t>(m_cellsY), ObjectList());
}

int32_t LevelStreaming::CellIndexAt(float x, float y) const {
    const int32_t column = CellOf(m_width * 0.5f + x, m_cellsX);
    const int32_t row = CellOf(m_depth * 0.5f + y, m_cellsY);
    if (column < 0 || row < 0) return -1;
    // Column-major, matching the indexing in QueryParked and Follow.
    return column * m_cellsY + row;
}

SPCellWindow LevelStreaming::CellWindowAround(float x, float y) const {
    SPCellWindow window;
    // After ClearParked or before Layout the vector is empty, so the window stays empty and the
    // loops in Follow and QueryParked never index it.
    const bool parked =
        m_cellsX > 0 && m_cellsY > 0 && m_parkedCells.size() == static_cast<size_t>(m_cellsX) * m_cellsY;
    if (!parked || !std::isfinite(x) || !std::isfinite(y)) return window;
    // With a width of 400 and x = 0, the span 40..360 from the low edge gives columns 4..36.
    window.firstColumn = ClampedCellOf(m_width * 0.5f + x - kRange, m_cellsX);
    window.lastColumn = ClampedCellOf(m_width * 0.5f + x + kRange, m_cellsX);
    window.firstRow = ClampedCellOf(m_depth * 0.5f + y - kRange, m_cellsY);
    window.lastRow = ClampedCellOf(m_depth * 0.5f + y + kRange, m_cellsY);
    return window;
}

bool LevelStreaming::WithinRange(const PVector3& position, const PVector3& car) {
    return std::fabs(position.x - car.x) <= kRange && std::fabs(position.y - car.y) <= kRange;
}

bool LevelStreaming::Park(const TPtr<CPGameObject>& object) {
    const PVector3& position = object->GetPosition();
    const int32_t cell = CellIndexAt(position.x, position.y);
    if (cell < 0 || static_cast<size_t>(cell) >= m_parkedCells.size()) return false;
    m_parkedCells[static_cast<size_t>(cell)].push_back(object);
    return true;
}

void LevelStreaming::RemoveActive(const CPGameObject* object) {
    const auto found = std::find(m_active.begin(), m_active.end(), object);
    if (found != m_active.end()) m_active.erase(found);
}

bool LevelStreaming::Unpark(const CPGameObject* object) {
    for (ObjectList& cell : m_parkedCells) {
        const auto found = std::find(cell.begin(), cell.end(), object);
        if (found == cell.end()) continue;
        cell.erase(found);
        return true;
    }
    return false;
}

void LevelStreaming::QueryParked(const PVector3& car, const PVector3& centre, float radius, Objects& out) const {
    const SPCellWindow window = CellWindowAround(car.x, car.y);
    for (int32_t column = window.firstColumn; column <= window.lastColumn; ++column) {
        for (int32_t row = window.firstRow; row <= window.lastRow; ++row) {
            // Border cells of the window reach past kRange, so each object is checked against the
            // car again.
            for (const TPtr<CPGameObject>& object : m_parkedCells[static_cast<size_t>(column * m_cellsY + row)]) {
                if (WithinRange(object->GetPosition(), car) && Touches(*object, centre, radius)) out.push_back(object);
            }
        }
    }
}

void LevelStreaming::ParkActive(ObjectList::iterator object) {
    CPGameObject& parked = **object;
    parked.Deactivate();
    // Mirrors UnparkCell in reverse: the object goes inactive, physics stops tracking it, then its
    // body leaves the world.
    if (CPPhysics* physics = GetPhysics()) physics->DeactivateObject(*object);
    if (CPPhysicData* data = PhysicDataOf(parked)) data->RemoveFromWorld();
    const int32_t cell = CellIndexAt(parked.GetPosition().x, parked.GetPosition().y);
    // An object outside the grid is erased from the active list and kept nowhere.
    if (cell < 0 || static_cast<size_t>(cell) >= m_parkedCells.size()) {
        m_active.erase(object);
        return;
    }
    ObjectList& list = m_parkedCells[static_cast<size_t>(cell)];
    // splice moves the node itself, so the iterator now belongs to the cell list; Follow took its
    // successor beforehand.
    list.splice(list.end(), m_active, object);
}

void LevelStreaming::UnparkCell(ObjectList& cell, const PVector3& car) {
    for (auto it = cell.begin(); it != cell.end();) {
        // The successor is saved because splicing moves it into m_active.
        const auto next = std::next(it);
        CPGameObject& object = **it;
        // Objects without collision stay parked however near the car they are.
        if (object.HasCollision() && WithinRange(object.GetPosition(), car)) {
            m_active.splice(m_active.end(), cell, it);
            if (CPPhysicData* data = PhysicDataOf(object)) data->AddToWorld();
            if (CPPhysics* physics = GetPhysics()) physics->TrackObject(TPtr<CPGameObject>(&object));
            object.Activate(kObjectPriority);
        }
        it = next;
    }
}

void LevelStreaming::Follow(const PVector3& car) {
    for (auto it = m_active.begin(); it != m_active.end();) {
        const auto next = std::next(it);
        // Parking runs before unparking, so an object parked here is out of range and cannot come
        // back in the same call.
        if (!WithinRange((*it)->GetPosition(), car)) ParkActive(it);
        it = next;
    }
    const SPCellWindow window = CellWindowAround(car.x, car.y);
    for (int32_t column = window.firstColumn; column <= window.lastColumn; ++column) {
        for (int32_t row = window.firstRow; row <= window.lastRow; ++row) {
            UnparkCell(m_parkedCells[static_cast<size_t>(column * m_cellsY + row)], car);
        }
    }
}
