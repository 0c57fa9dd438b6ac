// The gated check points of the sample levels and of docs/modding.md's worked example: while a
// check point's gates stand (its barriers, and the gates of a stage that lie nearer to it than to
// any other check point), no way as wide as the car leads from the check point before it (the
// car's start, for the first) into its frame; once they are gone, one does. Every other object that
// goes with a stage or a check point (the other gates, the glass walls, the towers) is out of the
// world, as a player who has opened them finds the level, so that the flood looks for the widest way
// round the gates the level leaves.
#include <cmath>
#include <deque>
#include <vector>

#include "game/CheckPointFrame.h"
#include "game/LevelStages.h"
#include "level_fixture.h"
#include "sample_level_layout.h"

namespace {

using namespace samplelayout;

// The ground as points kStep apart over the level, at the height of the car's body.
constexpr float kStep = 0.5f;

class GroundGrid {
public:
    explicit GroundGrid(const CPLevel& level)
        : m_columns(static_cast<int>(level.Scene().Width() / kStep) + 1),
          m_rows(static_cast<int>(level.Scene().Depth() / kStep) + 1),
          m_corner{-level.Scene().Width() / 2.0f, -level.Scene().Depth() / 2.0f, kCarBodyHeight} {}

    int Size() const { return m_columns * m_rows; }
    PVector3 Point(int index) const {
        return m_corner + PVector3{kStep * static_cast<float>(index % m_columns),
                                   kStep * static_cast<float>(index / m_columns), 0.0f};
    }
    int Nearest(const PVector3& point) const {
        const int column = static_cast<int>(std::lround((point.x - m_corner.x) / kStep));
        const int row = static_cast<int>(std::lround((point.y - m_corner.y) / kStep));
        return row * m_columns + column;
    }
    // The points kStep away along x and y, in the grid; a neighbour off the grid is -1.
    int Neighbour(int index, int dx, int dy) const {
        const int column = index % m_columns + dx, row = index / m_columns + dy;
        if (column < 0 || column >= m_columns || row < 0 || row >= m_rows) return -1;
        return row * m_columns + column;
    }

private:
    int m_columns;
    int m_rows;
    PVector3 m_corner;
};

// The points where a car's middle can stand: inside the border and farther than the car's half
// width from every point where a segment to a neighbour meets something in the world (the walls,
// the level's objects and the fence; a wall is thicker than kStep, so some segment meets it).
std::vector<char> OpenGround(CPLevel& level, const GroundGrid& grid) {
    std::vector<char> touching(static_cast<size_t>(grid.Size()), 0);
    for (int index = 0; index < grid.Size(); ++index) {
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            const int next = grid.Neighbour(index, dx, dy);
            if (next < 0) continue;
            SPRayQuery query;
            query.origin = grid.Point(index);
            query.direction = {static_cast<float>(dx), static_cast<float>(dy), 0.0f};
            query.distance = kStep;
            if (level.Queries().CrossRay(query, false, false)) touching[index] = touching[next] = 1;
        }
    }
    std::vector<char> open(static_cast<size_t>(grid.Size()), 1);
    const int reach = static_cast<int>(std::ceil(kCarHalfWidth / kStep));
    for (int index = 0; index < grid.Size(); ++index) {
        if (BeyondTheBorder(level, grid.Point(index))) open[index] = 0;
        if (!touching[index]) continue;
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int near = grid.Neighbour(index, dx, dy);
                if (near >= 0 && std::hypot(dx * kStep, dy * kStep) <= kCarHalfWidth) open[near] = 0;
            }
        }
    }
    return open;
}

// Whether a car, as wide as it is seen from every side, can drive from the point until its side
// is in the frame round the centre.
bool ReachesFrame(CPLevel& level, const PVector3& from, const PVector3& centre) {
    const GroundGrid grid(level);
    std::vector<char> open = OpenGround(level, grid);
    std::deque<int> next{grid.Nearest(from)};
    if (!open[next.front()]) return false;
    open[next.front()] = 0;
    constexpr float kReach = kCheckPointHalfSide + kCarHalfWidth;
    while (!next.empty()) {
        const int index = next.front();
        next.pop_front();
        const PVector3 at = grid.Point(index);
        if (std::fabs(at.x - centre.x) <= kReach && std::fabs(at.y - centre.y) <= kReach) return true;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int neighbour = grid.Neighbour(index, dx, dy);
            if (neighbour < 0 || !open[neighbour]) continue;
            open[neighbour] = 0;
            next.push_back(neighbour);
        }
    }
    return false;
}

// The check point of the list nearest to the point (by x and y).
size_t NearestCheckPoint(const LevelStages::CheckPoints& points, const PVector3& at) {
    size_t nearest = 0, index = 0;
    float best = 0.0f;
    for (const SPCheckPoint& point : points) {
        const PVector3 to = point.object->GetPosition() - at;
        const float distance = to.x * to.x + to.y * to.y;
        if (index == 0 || distance < best) {
            nearest = index;
            best = distance;
        }
        ++index;
    }
    return nearest;
}

// The gates of the check point at the index: its barriers and the stage gates nearest to it.
std::vector<CPGameObject*> GatesOf(const CPLevel& level, size_t checkPoint) {
    std::vector<CPGameObject*> gates;
    if (const CPLevel::ObjectList* barriers =
            level.Stages().ListAt(LevelList::CheckPointBarrier, static_cast<int32_t>(checkPoint))) {
        for (const TPtr<CPGameObject>& barrier : *barriers) gates.push_back(barrier.Get());
    }
    for (const CPLevel::ObjectList& stageGates : level.Stages().Lists(LevelList::StageGate)) {
        for (const TPtr<CPGameObject>& gate : stageGates) {
            if (NearestCheckPoint(level.Stages().GetCheckPoints(), gate->GetPosition()) == checkPoint) {
                gates.push_back(gate.Get());
            }
        }
    }
    return gates;
}

// Every object that goes with a stage or a check point out of the world, but the gates.
void OnlyTheseGatesStand(const CPLevel& level, const std::vector<CPGameObject*>& gates) {
    for (const LevelList list : kListsThatGo) {
        for (const CPLevel::ObjectList& objects : level.Stages().Lists(list)) {
            for (const TPtr<CPGameObject>& object : objects) LevelStages::RemoveFromWorld(*object);
        }
    }
    for (CPGameObject* gate : gates) LevelStages::BringIntoWorld(*gate);
}

TEST_F(LevelTest, AGatedCheckPointIsReachedOnlyThroughItsGates) {
    WriteExampleLevel(m_folder);
    for (const char* name : kLayoutLevels) {
        SCOPED_TRACE(name);
        int gated = 0;
        ASSERT_TRUE(NewLevel().Load(name));
        CPLevel& level = *m_level;
        ASSERT_TRUE(level.Scene().PlayerCar());
        PVector3 previous = level.Scene().PlayerCar()->GetPosition();
        size_t index = 0;
        for (const SPCheckPoint& point : level.Stages().GetCheckPoints()) {
            const PVector3 centre = point.object->GetPosition();
            const std::vector<CPGameObject*> gates = GatesOf(level, index++);
            if (!gates.empty()) {
                ++gated;
                OnlyTheseGatesStand(level, gates);
                EXPECT_FALSE(ReachesFrame(level, previous, centre))
                    << "check point " << point.numberText << " is reached round its gates";
                OnlyTheseGatesStand(level, {});
                EXPECT_TRUE(ReachesFrame(level, previous, centre))
                    << "check point " << point.numberText << " is not reached through its open gates";
            }
            previous = centre;
        }
        EXPECT_GT(gated, 0) << "every level here has gates";
    }
}

}  // namespace
