/*
 * Builds a binary tree of boxes top down by reordering the leaf array in place. Each internal node
 * encloses one contiguous run of leaves, and its two children divide that run. Internal nodes are
 * handed out in order from a single array sized before the build, so child pointers into both
 * arrays hold until the tree is released or rebuilt. A move passes the arrays on without touching
 * their elements, which keeps those pointers valid too.
 */
#include "kernel/mesh/bbox_tree.h"

#include <algorithm>
#include <cmath>
#include <utility>

using gomb::Pnt3;

TBBox::TBBox(const Pnt3& lower, const Pnt3& upper) { SetValue(lower, upper); }

void TBBox::SetValue(const Pnt3& lower, const Pnt3& upper)
{
    halfExtents = (upper - lower) * 0.5;
    centre = lower + halfExtents;
}

void TBBox::Enclose(const TBBox& a, const TBBox& b)
{
    // All corners are read before SetValue writes, because Include passes this very box as a.
    const Pnt3 al = a.Lower(), au = a.Upper(), bl = b.Lower(), bu = b.Upper();
    Pnt3 lo, hi;
    for (int k = 0; k < 3; ++k) {
        lo[k] = al[k] < bl[k] ? al[k] : bl[k];
        hi[k] = au[k] > bu[k] ? au[k] : bu[k];
    }
    SetValue(lo, hi);
}

void TBBox::SetEmpty()
{
    centre = Pnt3(0, 0, 0);
    halfExtents = Pnt3(-1e6, -1e6, -1e6);
}

void TBBox::Include(const Pnt3& p)
{
    Pnt3 lo = Lower(), hi = Upper();
    for (int k = 0; k < 3; ++k) {
        if (p[k] < lo[k])
            lo[k] = p[k];
        if (p[k] > hi[k])
            hi[k] = p[k];
    }
    SetValue(lo, hi);
}

void TBBox::Include(const TBBox& b) { Enclose(*this, b); }

double TBBox::Size() const
{
    double s = halfExtents.x;
    if (halfExtents.y > s)
        s = halfExtents.y;
    if (halfExtents.z > s)
        s = halfExtents.z;
    return s;
}

TBBoxLeaf::TBBoxLeaf(int item_, const TBBox& box)
{
    centre = box.centre;
    halfExtents = box.halfExtents;
    kind = 0;
    item = item_;
}

TBBoxInternal::TBBoxInternal(int n, const TBBoxLeaf* leaves)
{
    SetEmpty();
    for (int i = 0; i < n; ++i)
        Include(static_cast<const TBBox&>(leaves[i]));
    kind = 1;
}

TBBoxTree::TBBoxTree(TBBoxTree&& o) noexcept
    : m_nodeCount(o.m_nodeCount), m_leaves(o.m_leaves), m_nodes(o.m_nodes), m_leafCount(o.m_leafCount)
{
    // The source gives up its pointers so that its destructor frees nothing.
    o.m_nodeCount = 0;
    o.m_leaves = nullptr;
    o.m_nodes = nullptr;
    o.m_leafCount = 0;
}

TBBoxTree& TBBoxTree::operator=(TBBoxTree&& o) noexcept
{
    if (this != &o) {
        // Release leaves this tree empty, so the swaps hand that empty state to o.
        Release();
        std::swap(m_nodeCount, o.m_nodeCount);
        std::swap(m_leaves, o.m_leaves);
        std::swap(m_nodes, o.m_nodes);
        std::swap(m_leafCount, o.m_leafCount);
    }
    return *this;
}

TBBoxTree::~TBBoxTree() { Release(); }

void TBBoxTree::Release()
{
    delete[] m_leaves;
    delete[] m_nodes;
    m_leaves = nullptr;
    m_nodes = nullptr;
    m_nodeCount = 0;
    m_leafCount = 0;
}

void TBBoxTree::BuildTree(TBBoxLeaf* leaves, int n)
{
    // When the tree's own leaf array is passed back in, only the nodes are dropped; a full release
    // would free the leaves about to be used.
    if (leaves != m_leaves)
        Release();
    else {
        delete[] m_nodes;
        m_nodes = nullptr;
    }
    m_leaves = leaves;
    m_leafCount = n > 0 && leaves ? n : 0;
    m_nodeCount = 0;
    if (m_leafCount == 0)
        return;
    // Two or more leaves need n - 1 internal nodes, while a single leaf still gets a root, so n
    // entries suffice for both.
    m_nodes = new TBBoxInternal[m_leafCount];
    RecursiveTreeBuild(m_leafCount, m_leaves, 0);
}

namespace {
// Splits at the node's centre give balanced trees on ordinary meshes, but leaves
// whose centres crowd towards one end (say a fan of slivers) can make each split
// peel off a few leaves. From this depth on the tree splits at the median instead,
// which keeps every further level halving.
constexpr int kCentreSplitDepth = 40;
} // namespace

void TBBoxTree::RecursiveTreeBuild(int n, TBBoxLeaf* leaves, int depth)
{
    // The upper part of each split is handled by this loop, so that only the lower
    // parts use the call stack.
    for (;;) {
        // The reference stays good through the recursion below because the node array never grows
        // during the build.
        TBBoxInternal& node = m_nodes[m_nodeCount++];
        node = TBBoxInternal(n, leaves);

        const double hx = std::fabs(node.halfExtents.x);
        const double hy = std::fabs(node.halfExtents.y);
        const double hz = std::fabs(node.halfExtents.z);
        int axis;
        // Picks the longest side; on a tie the earlier axis wins, so half extents (2, 2, 1) split
        // on x.
        if (hx >= hy)
            axis = hz > hx ? 2 : 0;
        else
            axis = hz > hy ? 2 : 1;

        int j = n;
        if (depth < kCentreSplitDepth) {
            // Leaves below the node's centre to the front, the others behind.
            const double c = node.centre[axis];
            int i = 0;
            // Leaves before i are below the centre and those from j on are not. After a swap i
            // stays, since the leaf now there is still unexamined.
            while (i < j) {
                if (c > leaves[i].centre[axis])
                    ++i;
                else {
                    std::swap(leaves[i], leaves[j - 1]);
                    --j;
                }
            }
            // An empty side would repeat the same run forever, so the run is halved: 5 leaves
            // split into 2 and 3. A single leaf gives j = 0.
            if (j == 0 || j == n)
                j = n / 2;
        } else {
            j = n / 2;
            std::nth_element(leaves, leaves + j, leaves + n, [axis](const TBBoxLeaf& a, const TBBoxLeaf& b) {
                return a.centre[axis] < b.centre[axis];
            });
        }
        ++depth;

        // Either j is 1, or the tree has a single leaf and j is 0; in that case both children
        // point to the same leaf.
        if (j < 2)
            node.lower = &leaves[0];
        else {
            // The address is taken before the call because the call claims this very slot first.
            // The lower subtree thus directly follows its parent, and the upper one starts after
            // it.
            node.lower = &m_nodes[m_nodeCount];
            RecursiveTreeBuild(j, leaves, depth);
        }
        if (n - j < 2) {
            node.upper = &leaves[j];
            return;
        }
        node.upper = &m_nodes[m_nodeCount];
        leaves += j;
        n -= j;
    }
}
