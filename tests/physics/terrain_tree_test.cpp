/*
 * Tests the terrain tree, which sorts the triangles of a mesh into leaves so that a box query
 * returns only the leaves near the box. Mesh holds the vertex and triangle arrays and hands them
 * to BuildTree. Grid fills a Mesh as a regular height field. QueriedTriangles turns the leaves a
 * query returns into a set of triangle indices. The tests check how small meshes are laid out,
 * that random box queries reach every triangle TriangleBoxOverlap says the box touches, that
 * unusable triangles are dropped, how a flat ground is split, and that stepping over terrain
 * allocates nothing once running.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "physics/physics_fixture.h"
#include "support/AllocationCounter.h"

namespace {

struct Mesh {
    std::vector<PhysicsVector> vertices;
    std::vector<PhysicsMeshTriangle> triangles;

    void Add(int32_t a, int32_t b, int32_t c) {
        PhysicsMeshTriangle t;
        t.vertex[0] = a;
        t.vertex[1] = b;
        t.vertex[2] = c;
        t.material = 2;
        triangles.push_back(t);
    }
    // Returns BuildTree's result; the tests read false as a refused mesh, after which the tree
    // keeps its earlier contents.
    bool Build(PhysicsTerrainTree& tree) const {
        return tree.BuildTree(vertices.data(), static_cast<int32_t>(vertices.size()), triangles.data(),
                              static_cast<int32_t>(triangles.size()), nullptr);
    }
};

// A grid of cells × cells squares of the given size, two triangles each, with z from height(x, y).
template <typename Height>
Mesh Grid(int cells, float size, Height height) {
    // Vertices go row by row with cells + 1 per row, so vertex (i, j) has index j * (cells + 1) +
    // i.
    Mesh mesh;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) mesh.vertices.push_back({i * size, j * size, height(i, j), 0});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // v is the cell's lower-left corner, v + 1 its lower right, v + cells + 2 its upper
            // right and v + cells + 1 its upper left; with cells = 3, cell (0, 0) gives triangles
            // (0, 1, 5) and (0, 5, 4), which share the diagonal from 0 to 5.
            const int32_t v = j * (cells + 1) + i;
            mesh.Add(v, v + 1, v + cells + 2);
            mesh.Add(v, v + cells + 2, v + cells + 1);
        }
    return mesh;
}

// A std::set merges a triangle that appears in several returned leaves, so each index counts once.
std::set<int32_t> QueriedTriangles(const PhysicsTerrainTree& tree, const PhysicsVector& low,
                                   const PhysicsVector& high) {
    std::vector<const PhysicsTerrainNode*> leaves;
    tree.Query(leaves, low, high);
    std::set<int32_t> triangles;
    for (const PhysicsTerrainNode* leaf : leaves)
        triangles.insert(leaf->triangles, leaf->triangles + leaf->triangleCount);
    return triangles;
}

std::set<int32_t> AllLeafTriangles(const PhysicsTerrainTree& tree) {
    // A box far larger than any test mesh, so every leaf is returned.
    return QueriedTriangles(tree, {-1e9f, -1e9f, -1e9f, 0}, {1e9f, 1e9f, 1e9f, 0});
}

// Compares the triangle's extent on each axis, read through At, with the box's extent; the
// comparisons are closed, so a triangle that only touches a face still meets the box.
bool BoundsMeet(const Mesh& mesh, const PhysicsMeshTriangle& t, const PhysicsVector& low, const PhysicsVector& high) {
    for (int i = 0; i < 3; ++i) {
        float lowest = 1e30f, highest = -1e30f;
        for (int32_t k : t.vertex) {
            lowest = std::min(lowest, At(mesh.vertices[k], i));
            highest = std::max(highest, At(mesh.vertices[k], i));
        }
        if (lowest > At(high, i) || highest < At(low, i)) return false;
    }
    return true;
}

// Whether a point of the triangle, sampled on a barycentric grid, lies in the box.
bool SampledTouch(const Mesh& mesh, const PhysicsMeshTriangle& t, const PhysicsVector& low, const PhysicsVector& high) {
    const PhysicsVector& a = mesh.vertices[t.vertex[0]];
    const PhysicsVector& b = mesh.vertices[t.vertex[1]];
    const PhysicsVector& c = mesh.vertices[t.vertex[2]];
    // With n = 12 there are 13 * 14 / 2 = 91 samples; because u + v never exceeds 1, every sample
    // lies on the triangle.
    const int n = 12;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            const PhysicsVector p = a + (b - a) * u + (c - a) * v;
            if (p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z)
                return true;
        }
    return false;
}

TEST(PhysicsTerrainTree, NineTrianglesMakeOneLeaf) {
    Mesh mesh = Grid(3, 1.0f, [](int i, int j) { return static_cast<float>(i * j) * 0.1f; });
    // Keeps the first 9 of the grid's 18 triangles and all of its vertices.
    mesh.triangles.resize(9);
    PhysicsTerrainTree tree;
    ASSERT_TRUE(mesh.Build(tree));
    const PhysicsTerrainNode* root = tree.GetNode(-1);
    ASSERT_EQ(root->triangleCount, 9);
    // With a single leaf the root is the whole tree, and the test expects NodeCount to report 0.
    EXPECT_EQ(tree.NodeCount(), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(root->triangles[i], i);
    EXPECT_EQ(root->parent, -2);
}

TEST(PhysicsTerrainTree, BoxQueriesReachEveryTriangleTheBoxTouches) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> height(-2.0f, 6.0f);
    std::vector<float> heights;
    // 33 * 33 heights, one per vertex of a 32-cell grid, read back in Grid's order j * 33 + i.
    for (int k = 0; k < 33 * 33; ++k) heights.push_back(height(random));
    const Mesh mesh = Grid(32, 1.0f, [&](int i, int j) { return heights[j * 33 + i]; });
    PhysicsTerrainTree tree;
    ASSERT_TRUE(mesh.Build(tree));
    // More than 20 nodes makes sure the queries below go through a tree that really splits.
    ASSERT_GT(tree.NodeCount(), 20);
    EXPECT_EQ(AllLeafTriangles(tree).size(), mesh.triangles.size());

    // Corners reach past the grid's 0 to 32, so some boxes lie partly or wholly off the terrain.
    std::uniform_real_distribution<float> corner(-2.0f, 34.0f), extent(0.05f, 4.0f), z(-3.0f, 7.0f);
    int touched = 0;
    for (int query = 0; query < 400; ++query) {
        const PhysicsVector low{corner(random), corner(random), z(random), 0};
        const PhysicsVector high = low + PhysicsVector{extent(random), extent(random), extent(random), 0};
        const std::set<int32_t> found = QueriedTriangles(tree, low, high);
        // TriangleBoxOverlap takes the box as its centre and half extents.
        const PhysicsVector centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
        for (int32_t t = 0; t < static_cast<int32_t>(mesh.triangles.size()); ++t) {
            const PhysicsMeshTriangle& tri = mesh.triangles[t];
            if (!BoundsMeet(mesh, tri, low, high)) continue;  // apart on a box axis: neither test can hit
            const bool overlaps = TriangleBoxOverlap(centre, half, mesh.vertices[tri.vertex[0]],
                                                     mesh.vertices[tri.vertex[1]], mesh.vertices[tri.vertex[2]]);
            const bool sampled = SampledTouch(mesh, tri, low, high);
            // A sampled point inside the box proves contact, so the reference test must agree
            // before the tree is judged by it.
            if (sampled) {
                ASSERT_TRUE(overlaps) << "query " << query << " triangle " << t;
            }
            if (overlaps) {
                ++touched;
                ASSERT_TRUE(found.count(t)) << "query " << query << " triangle " << t;
            }
        }
    }
    // More than 400 touching pairs keeps the check from passing with nothing tested.
    EXPECT_GT(touched, 400);
}

TEST(PhysicsTerrainTree, UnusableTrianglesAreLeftOut) {
    Mesh mesh = Grid(4, 1.0f, [](int, int) { return 0.0f; });
    // A 4 by 4 grid has 32 usable triangles, indices 0 to 31; the broken triangles added next get
    // 32 to 36.
    const int32_t good = static_cast<int32_t>(mesh.triangles.size());
    mesh.vertices.push_back({NAN, 0, 0, 0});
    const int32_t nan = static_cast<int32_t>(mesh.vertices.size()) - 1;
    mesh.Add(0, 1, 99);   // index past the last vertex
    mesh.Add(-1, 1, 2);   // negative index
    mesh.Add(0, 1, nan);  // a corner that is not a number
    mesh.Add(0, 1, 2);    // three corners on one line
    mesh.Add(3, 3, 3);    // one point
    PhysicsTerrainTree tree;
    ASSERT_TRUE(mesh.Build(tree));
    const std::set<int32_t> listed = AllLeafTriangles(tree);
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(good));
    // The highest listed index being good - 1 shows none of the appended triangles reached a leaf.
    EXPECT_EQ(*listed.rbegin(), good - 1);
    // The root's bounds stay finite, so the NaN vertex did not enter them.
    EXPECT_TRUE(std::isfinite(tree.GetNode(-1)->maximum.x));

    // A mesh of nothing but unusable triangles is refused and the tree stays as it was.
    Mesh broken;
    broken.vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}};
    broken.Add(0, 1, 5);
    broken.Add(0, 0, 1);
    EXPECT_FALSE(broken.Build(tree));
    EXPECT_EQ(AllLeafTriangles(tree).size(), static_cast<std::size_t>(good));
    EXPECT_FALSE(tree.BuildTree(nullptr, 0, nullptr, 0, nullptr));
}

TEST(PhysicsTerrainTree, AFlatGroundGivesTheSameTrianglesToBothHalvesOfTheHeightSplit) {
    // A flat 8 by 8 grid at height 2: 128 triangles, all at the same z.
    const Mesh mesh = Grid(8, 1.0f, [](int, int) { return 2.0f; });
    PhysicsTerrainTree tree;
    ASSERT_TRUE(mesh.Build(tree));
    const PhysicsTerrainNode* root = tree.GetNode(-1);
    ASSERT_FALSE(root->IsLeaf());
    // The test treats children 0 and 3 as the lower and upper halves of the height split.
    ASSERT_GE(root->children[0], 0);
    ASSERT_GE(root->children[3], 0);
    const PhysicsTerrainNode* lower = tree.GetNode(root->children[0]);
    const PhysicsTerrainNode* upper = tree.GetNode(root->children[3]);
    // Both halves meet at z = 2, the height of the whole ground.
    EXPECT_FLOAT_EQ(lower->maximum.z, 2.0f);
    EXPECT_FLOAT_EQ(upper->minimum.z, 2.0f);
    // Both halves hold the same triangles, in the same order, down to their leaves.
    std::vector<int32_t> lowerList, upperList;
    auto collect = [&](auto&& self, const PhysicsTerrainNode* node, std::vector<int32_t>& out) -> void {
        if (node->IsLeaf()) {
            out.insert(out.end(), node->triangles, node->triangles + node->triangleCount);
            return;
        }
        for (int32_t child : node->children)
            if (child >= 0) self(self, tree.GetNode(child), out);
    };
    collect(collect, lower, lowerList);
    collect(collect, upper, upperList);
    EXPECT_EQ(lowerList, upperList);
}

TEST(PhysicsTerrainTree, AQueryBoxTouchingALeafOnOneFaceReachesIt) {
    // Two cells of size 1 with z equal to i give 8 triangles spanning x and z from 0 to 2, few
    // enough for one leaf.
    const Mesh mesh = Grid(2, 1.0f, [](int i, int) { return static_cast<float>(i); });
    PhysicsTerrainTree tree;
    ASSERT_TRUE(mesh.Build(tree));
    const PhysicsTerrainNode* root = tree.GetNode(-1);
    ASSERT_TRUE(root->IsLeaf());
    // The box's low x equals the leaf's highest x, so the touch is on one face only.
    EXPECT_EQ(QueriedTriangles(tree, {2, 0, 0, 0}, {3, 1, 1, 0}).size(), 8u);  // touches x = 2
    EXPECT_TRUE(QueriedTriangles(tree, {2.001f, 0, 0, 0}, {3, 1, 1, 0}).empty());
}

TEST(PhysicsTerrainTree, TheStepOverTerrainAllocatesNothing) {
    // 16 cells of size 2 cover 32 by 32 units with 512 triangles.
    const Mesh mesh = Grid(16, 2.0f, [](int i, int j) { return std::sin(i * 0.7f) + std::cos(j * 0.4f); });
    SimulatorPtr sim = MakeSimulator();
    PhysicsTriangleMesh terrain{mesh.vertices.data(), static_cast<int32_t>(mesh.vertices.size()), mesh.triangles.data(),
                                static_cast<int32_t>(mesh.triangles.size())};
    ASSERT_TRUE(sim->SetTerrainMesh(terrain));
    for (int i = 0; i < 30; ++i) {
        // Thirty boxes on a 6 by 5 layout five units apart, x from 2 to 27 and y from 2 to 22, all
        // at z = 3 above the terrain.
        PhysicsRigidBody* body = AddBox(*sim, {2.0f + i % 6 * 5.0f, 2.0f + i / 6 * 5.0f, 3, 0}, {3, 3, 3, 0});
        body->SetVelocity({10, 6, 0, 0});
    }
    // One step first, outside the counted window, so anything made on the first run is not
    // counted.
    sim->Simulate(kStep, 1, nullptr);
    testsupport::ResetCountedAllocations();
    testsupport::SetCountingAllocations(true);
    // Only allocations inside this Simulate call are counted, and the test expects none.
    sim->Simulate(0.5f, 75, nullptr);
    testsupport::SetCountingAllocations(false);
    EXPECT_EQ(testsupport::CountedAllocations(), 0);
}

}  // namespace
