#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "core/PSmartPointer.h"
#include "math/PVector3.h"

class CPGameObject;

// The cells of the parked objects that lie within LevelStreaming::kRange of a point, clamped to
// the grid: columns firstColumn..lastColumn, rows firstRow..lastRow (empty when a last is below
// its first).
struct SPCellWindow {
    int32_t firstColumn = 0;
    int32_t lastColumn = -1;
    int32_t firstRow = 0;
    int32_t lastRow = -1;
};

// The level's dynamic objects (those with a mass): active while they lie within kRange of the
// player's car, in the world and in its tests; parked otherwise, out of the world, in cells of
// kCellSize over the terrain. An object changes lists only when it crosses kRange: a parked
// object of a border cell of the car's window that lies farther stays parked, so no object is
// parked and brought back in turn.
class LevelStreaming {
public:
    using ObjectList = std::list<TPtr<CPGameObject>>;
    using Objects = std::vector<TPtr<CPGameObject>>;

    // Objects farther than this from the player's car (in x or y) leave the world.
    static constexpr float kRange = 160.0f;
    // The edge of a parking cell.
    static constexpr float kCellSize = 10.0f;
    // The task priority of an object brought into the world.
    static constexpr int32_t kObjectPriority = 200;

    // Lays empty cells over a terrain of that extent centred on the origin: as many whole cells
    // as fit along each axis. The active objects stay.
    void Layout(float width, float depth);
    int32_t CellsX() const { return m_cellsX; }
    int32_t CellsY() const { return m_cellsY; }

    // Appends a dynamic object to the list of the cell under it; an object outside the grid is
    // not parked (false).
    bool Park(const TPtr<CPGameObject>& object);
    // The parked cell under (x, y), as column × CellsY() + row, or -1 outside the grid.
    int32_t CellIndexAt(float x, float y) const;
    // The cells within kRange of (x, y): the window around the car; empty while there are no
    // parked cells.
    SPCellWindow CellWindowAround(float x, float y) const;
    // Whether a position lies within kRange of the car (by x and y).
    static bool WithinRange(const PVector3& position, const PVector3& car);

    // Parks the active objects that left kRange of the car and brings the parked ones of the
    // car's cell window that are within it (and in the world) into the world.
    void Follow(const PVector3& car);

    // The objects in the world near the car.
    const ObjectList& Active() const { return m_active; }
    // An object joins the active ones as it is (the caller has put it into the world), or leaves
    // them.
    void AddActive(const TPtr<CPGameObject>& object) { m_active.push_back(object); }
    void RemoveActive(const CPGameObject* object);
    // The parked cells, the cell of column ix and row iy at ix × CellsY() + iy.
    const std::vector<ObjectList>& ParkedCells() const { return m_parkedCells; }
    // Takes a parked object out of its cell, as it is; false when it is not parked.
    bool Unpark(const CPGameObject* object);
    // Appends the parked objects within kRange of the car whose part bounds meet the sphere.
    void QueryParked(const PVector3& car, const PVector3& centre, float radius, Objects& out) const;

    // The level stops: the active objects are let go, and then the parked ones with their cells.
    void ClearActive() { m_active.clear(); }
    void ClearParked() { std::vector<ObjectList>().swap(m_parkedCells); }

private:
    // Moves an active object to its parked cell (dropped outside the grid).
    void ParkActive(ObjectList::iterator object);
    // The parked objects of a cell that are within range and in the world become active.
    void UnparkCell(ObjectList& cell, const PVector3& car);

    ObjectList m_active;
    // m_cellsX × m_cellsY lists.
    std::vector<ObjectList> m_parkedCells;
    // The terrain's extent along x and y.
    float m_width = 0.0f;
    float m_depth = 0.0f;
    int32_t m_cellsX = 0;
    int32_t m_cellsY = 0;
};
