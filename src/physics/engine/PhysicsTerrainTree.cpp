/*
 * Builds and queries a quadtree over a copied terrain mesh. BuildTree keeps only usable triangles,
 * copies the mesh with the chosen allocator and prepares per-triangle data. BuildNode then splits
 * each list in x and z at its centroid, storing children in a growable array; index -1 means the
 * root, which is held inline. Leaves own their triangle list and, unless a triangle has mode 1, a
 * y-sorted span index. Query descends only into nodes whose boxes meet the query box and reports
 * leaves. Clear returns all storage to the allocator that supplied it.
 */
#include "physics/engine/PhysicsTerrainTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>

namespace {

// Reads corner k (0..2) through the triangle's vertex index; the index must already be in range,
// as IsUsableTriangle checks.
PhysicsVector Corner(const PhysicsVector* vertices, const PhysicsMeshTriangle& triangle, int32_t k) {
    return vertices[triangle.vertex[k]];
}

// The normal comes from the edges a→b and b→c; IsUsableTriangle keeps a triangle only when this
// result has non-zero length.
PhysicsVector TriangleNormal(const PhysicsVector& a, const PhysicsVector& b, const PhysicsVector& c) {
    return Normalized(Cross(b - a, c - b));
}

}  // namespace

// Node ---------------------------------------------------------------------------------------

void PhysicsTerrainNode::Init(PhysicsTerrainTree* owner, int32_t parentIndex, const PhysicsVector& boxMin,
                              const PhysicsVector& boxMax) {
    // Leaves the node with no children and no list, so IsLeaf is false until SetTriangles fills
    // it; a previous list is not freed here, so FreeLeafLists must run first.
    tree = owner;
    parent = parentIndex;
    for (int32_t& child : children) child = -1;
    minimum = boxMin;
    maximum = boxMax;
    triangles = nullptr;
    triangleCount = 0;
    alongY = PhysicsTerrainYIndex{};
}

void PhysicsTerrainNode::QuadrantBox(const PhysicsVector& c, int32_t quadrant, PhysicsVector& boxMin,
                                     PhysicsVector& boxMax) const {
    boxMin = minimum;
    boxMax = maximum;
    // Quadrant 0 keeps lower x and z, 1 upper x, 2 upper x and z, 3 upper z. For a box with x
    // 0..10 and z 0..10, and c at x 4, z 6, quadrant 1 becomes x 4..10, z 0..6; y is left whole.
    const bool upperX = quadrant == 1 || quadrant == 2;
    const bool upperZ = quadrant == 2 || quadrant == 3;
    (upperX ? boxMin.x : boxMax.x) = c.x;
    (upperZ ? boxMin.z : boxMax.z) = c.z;
}

// Tree ---------------------------------------------------------------------------------------

PhysicsTerrainTree::PhysicsTerrainTree() { m_root.Init(this, -2, PhysicsVector{}, PhysicsVector{}); }

void PhysicsTerrainTree::SetNodeSizing(int32_t initialNodes, int32_t growth) {
    // At least one initial node, so doubling in NewNode grows from a non-zero capacity.
    m_initialNodes = std::max(initialNodes, 1);
    m_nodeGrowth = growth;
}

void* PhysicsTerrainTree::Allocate(std::size_t bytes, std::size_t alignment) {
    // A zero-byte request asks for one byte, so callers can read a null result as failure.
    return m_allocator->Alloc(bytes == 0 ? 1 : bytes, alignment);
}

void PhysicsTerrainTree::Clear() {
    // The leaf lists are separate allocations that the nodes point to, so they go back before the
    // node array; the inline root is reset, not freed.
    for (int32_t i = 0; i < m_nodeCount; ++i) FreeLeafLists(m_nodes[i]);
    FreeLeafLists(m_root);
    if (m_nodes) m_allocator->Free(m_nodes);
    if (m_vertices) m_allocator->Free(m_vertices);
    if (m_triangles) m_allocator->Free(m_triangles);
    if (m_triangleInfos) m_allocator->Free(m_triangleInfos);
    m_nodes = nullptr;
    m_triangleInfos = nullptr;
    m_vertices = nullptr;
    m_triangles = nullptr;
    m_nodeCount = m_nodeCapacity = m_vertexCount = m_triangleCount = 0;
    m_root.Init(this, -2, PhysicsVector{}, PhysicsVector{});
}

bool PhysicsTerrainTree::IsUsableTriangle(const PhysicsMeshTriangle& triangle, const PhysicsVector* vertices,
                                          int32_t vertexCount) const {
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t index = triangle.vertex[k];
        if (index < 0 || index >= vertexCount || !IsFinite(vertices[index])) return false;
    }
    const PhysicsVector n =
        TriangleNormal(Corner(vertices, triangle, 0), Corner(vertices, triangle, 1), Corner(vertices, triangle, 2));
    return LengthSq(n) > 0.0f;
}

bool PhysicsTerrainTree::BuildTree(const PhysicsVector* vertices, int32_t vertexCount,
                                   const PhysicsMeshTriangle* triangles, int32_t triangleCount,
                                   PhysicsAllocator* allocator) {
    // Usable triangles are found before Clear, so input with none leaves the current tree
    // untouched.
    if (!vertices || vertexCount < 1 || !triangles || triangleCount < 1) return false;
    std::vector<int32_t> usable;
    usable.reserve(static_cast<std::size_t>(triangleCount));
    for (int32_t i = 0; i < triangleCount; ++i)
        if (IsUsableTriangle(triangles[i], vertices, vertexCount)) usable.push_back(i);
    if (usable.empty()) return false;

    // Clear runs while m_allocator is still the one that supplied the old storage; only then is
    // the new allocator chosen.
    Clear();
    m_allocator = allocator ? allocator : &m_ownAllocator;
    // The copies keep every triangle, usable or not, so leaf lists and m_triangleInfos use the
    // caller's own triangle indices.
    m_triangles = static_cast<PhysicsMeshTriangle*>(
        Allocate(sizeof(PhysicsMeshTriangle) * static_cast<std::size_t>(triangleCount), alignof(PhysicsMeshTriangle)));
    m_vertices = static_cast<PhysicsVector*>(
        Allocate(sizeof(PhysicsVector) * static_cast<std::size_t>(vertexCount), alignof(PhysicsVector)));
    m_nodes = static_cast<PhysicsTerrainNode*>(
        Allocate(sizeof(PhysicsTerrainNode) * static_cast<std::size_t>(m_initialNodes), alignof(PhysicsTerrainNode)));
    m_triangleInfos = static_cast<PhysicsTriangleInfo*>(
        Allocate(sizeof(PhysicsTriangleInfo) * static_cast<std::size_t>(triangleCount), alignof(PhysicsTriangleInfo)));
    if (!m_triangles || !m_vertices || !m_nodes || !m_triangleInfos) {
        Clear();
        return false;
    }
    std::memcpy(m_triangles, triangles, sizeof(PhysicsMeshTriangle) * static_cast<std::size_t>(triangleCount));
    std::memcpy(m_vertices, vertices, sizeof(PhysicsVector) * static_cast<std::size_t>(vertexCount));
    // Reads the copied arrays, so it must follow the memcpy calls.
    PrepareTriangleInfos(usable);
    m_triangleCount = triangleCount;
    m_vertexCount = vertexCount;
    m_nodeCapacity = m_initialNodes;

    PhysicsVector boxMin, boxMax;
    // The root box spans only usable triangles; BuildNode(-1, ...) fills the inline root.
    TriangleBounds(usable, boxMin, boxMax);
    m_root.Init(this, -2, boxMin, boxMax);
    BuildNode(-1, usable, 0);
    return true;
}

void PhysicsTerrainTree::PrepareTriangleInfos(const std::vector<int32_t>& usable) {
    const PhysicsVector zero{};
    for (int32_t i = 0; i < m_triangleCount; ++i) new (&m_triangleInfos[i]) PhysicsTriangleInfo(zero, zero, zero);
    // Only usable triangles get prepared data, built from the copied vertices.
    for (int32_t i : usable) {
        const PhysicsMeshTriangle& t = m_triangles[i];
        new (&m_triangleInfos[i])
            PhysicsTriangleInfo(m_vertices[t.vertex[0]], m_vertices[t.vertex[1]], m_vertices[t.vertex[2]]);
    }
}

int32_t PhysicsTerrainTree::NewNode() {
    // Growth adds m_nodeGrowth when positive and doubles otherwise: from 200, a growth of -1 gives
    // 400 and a growth of 50 gives 250. A capacity that does not rise returns -1, and the caller
    // makes a leaf instead.
    if (m_nodeCount == m_nodeCapacity) {
        const int32_t capacity = m_nodeGrowth > 0 ? m_nodeCapacity + m_nodeGrowth : m_nodeCapacity * 2;
        if (capacity <= m_nodeCapacity) return -1;  // no room to grow
        auto* nodes = static_cast<PhysicsTerrainNode*>(
            Allocate(sizeof(PhysicsTerrainNode) * static_cast<std::size_t>(capacity), alignof(PhysicsTerrainNode)));
        if (!nodes) return -1;
        // Nodes move bitwise and their list pointers pass to the new array, so the old array is
        // freed without FreeLeafLists; any reference into it is stale afterwards.
        std::memcpy(nodes, m_nodes, sizeof(PhysicsTerrainNode) * static_cast<std::size_t>(m_nodeCount));
        m_allocator->Free(m_nodes);
        m_nodes = nodes;
        m_nodeCapacity = capacity;
    }
    return m_nodeCount++;
}

void PhysicsTerrainTree::FreeLeafLists(PhysicsTerrainNode& node) {
    if (node.triangles) m_allocator->Free(node.triangles);
    if (node.alongY.spans) m_allocator->Free(node.alongY.spans);
    if (node.alongY.bandStarts) m_allocator->Free(node.alongY.bandStarts);
    node.triangles = nullptr;
    node.triangleCount = 0;
    node.alongY = PhysicsTerrainYIndex{};
}

void PhysicsTerrainTree::SetTriangles(int32_t nodeIndex, const std::vector<int32_t>& list) {
    PhysicsTerrainNode& node = Node(nodeIndex);
    FreeLeafLists(node);
    // triangleCount is set only when the copy exists; the children are cleared so the node is read
    // only as a leaf.
    node.triangles = static_cast<int32_t*>(Allocate(sizeof(int32_t) * list.size(), alignof(int32_t)));
    node.triangleCount = node.triangles ? static_cast<int32_t>(list.size()) : 0;
    if (node.triangles) std::memcpy(node.triangles, list.data(), sizeof(int32_t) * list.size());
    for (int32_t& child : node.children) child = -1;
    IndexAlongY(node);
}

void PhysicsTerrainTree::IndexAlongY(PhysicsTerrainNode& leaf) {
    if (leaf.triangleCount == 0) return;  // its list could not be allocated
    // A leaf holding any mode-1 (column) triangle gets no y index, so queries walk its list whole.
    for (int32_t i = 0; i < leaf.triangleCount; ++i)
        if (m_triangles[leaf.triangles[i]].mode == 1) return;
    PhysicsTerrainYIndex index;
    index.count = leaf.triangleCount;
    // About two spans a band: a query steps over one or two before its first.
    index.bandCount = leaf.triangleCount / 2 + 1;
    index.spans = static_cast<PhysicsTerrainSpan*>(
        Allocate(sizeof(PhysicsTerrainSpan) * static_cast<std::size_t>(index.count), alignof(PhysicsTerrainSpan)));
    index.bandStarts =
        static_cast<int32_t*>(Allocate(sizeof(int32_t) * static_cast<std::size_t>(index.bandCount), alignof(int32_t)));
    if (!index.spans || !index.bandStarts) {  // the leaf is then walked whole
        if (index.spans) m_allocator->Free(index.spans);
        if (index.bandStarts) m_allocator->Free(index.bandStarts);
        return;
    }
    // Each span records the triangle's y extent, its position in the leaf list and its index;
    // widestSpanY lets FirstReaching step back far enough.
    for (int32_t i = 0; i < index.count; ++i) {
        const int32_t triangle = leaf.triangles[i];
        const PhysicsMeshTriangle& t = m_triangles[triangle];
        const float y0 = Corner(m_vertices, t, 0).y, y1 = Corner(m_vertices, t, 1).y, y2 = Corner(m_vertices, t, 2).y;
        index.spans[i] = {std::min({y0, y1, y2}), std::max({y0, y1, y2}), i, triangle};
        index.widestSpanY = std::max(index.widestSpanY, index.spans[i].maximumY - index.spans[i].minimumY);
    }
    // Ties on minimumY fall back to list position, so the order is fully determined.
    std::sort(index.spans, index.spans + index.count, [](const PhysicsTerrainSpan& a, const PhysicsTerrainSpan& b) {
        return a.minimumY != b.minimumY ? a.minimumY < b.minimumY : a.position < b.position;
    });
    // FillBands needs sorted spans and a count of at least 1, which the early return on an empty
    // leaf ensures.
    index.FillBands();
    leaf.alongY = index;
}

void PhysicsTerrainTree::BuildNode(int32_t nodeIndex, const std::vector<int32_t>& list, int32_t depth) {
    // The split point is the mean of all the list's corners, so x and z split where the triangles
    // gather rather than at the box middle.
    const PhysicsVector centre = TriangleCentroid(list);
    // A node becomes a leaf at depth 5 or with fewer than 10 triangles; the root is depth 0.
    if (depth >= kMaxDepth || static_cast<int32_t>(list.size()) < kLeafSize) {
        SetTriangles(nodeIndex, list);
        return;
    }
    std::vector<int32_t> sub;
    sub.reserve(std::min<std::size_t>(list.size(), 2000));
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant) {
        PhysicsVector boxMin, boxMax;
        // The node is fetched through Node() each time rather than held, because NewNode and the
        // recursive BuildNode calls may move m_nodes.
        Node(nodeIndex).QuadrantBox(centre, quadrant, boxMin, boxMax);
        sub.clear();
        // A triangle that meets several quadrants goes into each, so one crossing the split point
        // sits in more than one child.
        for (int32_t triangle : list)
            if (TriangleOverlapsBox(boxMin, boxMax, triangle)) sub.push_back(triangle);
        if (sub.empty()) {
            Node(nodeIndex).children[quadrant] = -1;
            continue;
        }
        // A quadrant that takes every triangle would not shrink the list, so the node becomes a
        // leaf instead of recursing on the same list.
        if (sub.size() == list.size()) {
            SetTriangles(nodeIndex, list);
            return;
        }
        const int32_t child = NewNode();
        // When the node array cannot grow, the node keeps its whole list as a leaf.
        if (child < 0) {
            SetTriangles(nodeIndex, list);
            return;
        }
        PhysicsVector subMin, subMax;
        TriangleBounds(sub, subMin, subMax);
        // The child keeps the quadrant's x and z but shrinks y to its own triangles, so queries
        // above or below them skip it.
        boxMin.y = subMin.y;
        boxMax.y = subMax.y;
        m_nodes[child].Init(this, nodeIndex, boxMin, boxMax);
        Node(nodeIndex).children[quadrant] = child;
        BuildNode(child, sub, depth + 1);
    }
}

void PhysicsTerrainTree::Query(std::vector<const PhysicsTerrainNode*>& result, const PhysicsVector& boxMin,
                               const PhysicsVector& boxMax) const {
    QueryNode(m_root, result, boxMin, boxMax);
}

void PhysicsTerrainTree::QueryNode(const PhysicsTerrainNode& node, std::vector<const PhysicsTerrainNode*>& result,
                                   const PhysicsVector& boxMin, const PhysicsVector& boxMax) const {
    // A node with triangles is reported without looking at its children; children marked -1 are
    // skipped.
    if (!node.Overlaps(boxMin, boxMax)) return;
    if (node.IsLeaf()) {
        result.push_back(&node);
        return;
    }
    for (int32_t child : node.children)
        if (child >= 0) QueryNode(m_nodes[child], result, boxMin, boxMax);
}

PhysicsVector PhysicsTerrainTree::TriangleCentroid(const std::vector<int32_t>& list) const {
    PhysicsVector sum;
    for (int32_t triangle : list)
        for (int32_t k = 0; k < 3; ++k) sum += Corner(m_vertices, m_triangles[triangle], k);
    // The summed corners are divided by three per triangle, so two triangles give sum / 6; an
    // empty list returns the sum as it started.
    return list.empty() ? sum : sum * (1.0f / (3.0f * static_cast<float>(list.size())));
}

void PhysicsTerrainTree::TriangleBounds(const std::vector<int32_t>& list, PhysicsVector& boxMin,
                                        PhysicsVector& boxMax) const {
    // The box starts inverted at ±1000000 so the first corner sets both ends; an empty list leaves
    // it inverted.
    boxMin = {1000000.0f, 1000000.0f, 1000000.0f, 0.0f};
    boxMax = {-1000000.0f, -1000000.0f, -1000000.0f, 0.0f};
    for (int32_t triangle : list)
        for (int32_t k = 0; k < 3; ++k) {
            const PhysicsVector p = Corner(m_vertices, m_triangles[triangle], k);
            for (int i = 0; i < 3; ++i) {
                At(boxMin, i) = std::min(At(boxMin, i), At(p, i));
                At(boxMax, i) = std::max(At(boxMax, i), At(p, i));
            }
        }
}

bool PhysicsTerrainTree::TriangleOverlapsBox(const PhysicsVector& boxMin, const PhysicsVector& boxMax,
                                             int32_t triangle) const {
    const PhysicsMeshTriangle& t = m_triangles[triangle];
    const PhysicsVector a = Corner(m_vertices, t, 0), b = Corner(m_vertices, t, 1), c = Corner(m_vertices, t, 2);
    const PhysicsVector n = TriangleNormal(a, b, c);
    PhysicsVector margin;
    // A normal along an axis (within 1e-6) means the triangle is flat on that axis. The box grows
    // by kAxisMargin there, so a flat triangle lying exactly on a child's y bound, which is cut
    // from its own triangles, still overlaps. Only the first such axis is widened.
    if (std::fabs(std::fabs(n.x) - 1.0f) <= 1e-6f)
        margin.x = kAxisMargin;
    else if (std::fabs(std::fabs(n.y) - 1.0f) <= 1e-6f)
        margin.y = kAxisMargin;
    else if (std::fabs(std::fabs(n.z) - 1.0f) <= 1e-6f)
        margin.z = kAxisMargin;
    const PhysicsVector centre = (boxMin + boxMax) * 0.5f;
    const PhysicsVector halfSize = (boxMax - boxMin) * 0.5f + margin;
    return TriangleBoxOverlap(centre, halfSize, a, b, c);
}

// Triangle against box -----------------------------------------------------------------------

bool PlaneOverlapsBox(const PhysicsVector& normal, float d, const PhysicsVector& halfSize) {
    // vmin and vmax are the box corners farthest along -normal and +normal; the plane meets the
    // box when n·vmin + d ≤ 0 ≤ n·vmax + d. For normal (0,1,0), d = -2 and half size 1, n·vmax + d
    // = -1, so the plane y = 2 misses.
    PhysicsVector vmin, vmax;
    for (int i = 0; i < 3; ++i) {
        const bool positive = At(normal, i) > 0.0f;
        At(vmin, i) = positive ? -At(halfSize, i) : At(halfSize, i);
        At(vmax, i) = positive ? At(halfSize, i) : -At(halfSize, i);
    }
    if (Dot(normal, vmin) + d > 0.0f) return false;
    return Dot(normal, vmax) + d >= 0.0f;
}

bool TriangleBoxOverlap(const PhysicsVector& centre, const PhysicsVector& halfSize, const PhysicsVector& a,
                        const PhysicsVector& b, const PhysicsVector& c) {
    // The corners are moved so the box sits at the origin, and each projection is compared with a
    // radius about zero.
    const PhysicsVector v[3] = {a - centre, b - centre, c - centre};
    const PhysicsVector edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    const PhysicsVector boxAxes[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // Apart on an axis only when the triangle's interval lies strictly beyond the box's radius.
    auto separated = [&](const PhysicsVector& axis) {
        const float p0 = Dot(v[0], axis), p1 = Dot(v[1], axis), p2 = Dot(v[2], axis);
        const float low = std::min({p0, p1, p2}), high = std::max({p0, p1, p2});
        const float radius =
            std::fabs(axis.x) * halfSize.x + std::fabs(axis.y) * halfSize.y + std::fabs(axis.z) * halfSize.z;
        return low > radius || high < -radius;
    };
    // The nine edge-by-box-axis cross products come first, then the three box axes, then the
    // triangle's plane. An edge parallel to an axis gives a zero axis, so low, high and radius are
    // all 0 and it never separates.
    for (const PhysicsVector& edge : edges)
        for (const PhysicsVector& boxAxis : boxAxes)
            if (separated(Cross(boxAxis, edge))) return false;
    for (const PhysicsVector& boxAxis : boxAxes)
        if (separated(boxAxis)) return false;
    // This is the plane through v[0] with the unnormalised triangle normal, so d = -n·v[0].
    const PhysicsVector normal = Cross(edges[0], edges[1]);
    return PlaneOverlapsBox(normal, -Dot(normal, v[0]), halfSize);
}
