/*
 * Checks the bounding boxes, the binary tree built over them and the parameter rules of 3D lines.
 * For the tree, a test allocates an array of leaves, each an item number with its box, and hands
 * it to BuildTree, which reorders it in place and takes ownership. Walk then descends from the
 * root, gathering items and counting internal nodes, so that the totals can be held against n
 * leaves and n - 1 internal nodes. The line tests stand apart and use no tree.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "kernel/mesh/bbox_tree.h"
#include "kernel/mesh/line3.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

TBBox FaceBox(const gomb::TMeshBase& m, int f)
{
    TBBox b;
    // A default box has size 0 and is not the empty one, so growing it could keep a point that is
    // not a corner of the face.
    b.SetEmpty();
    for (int i = 0; i < 3; ++i)
        b.Include(m.GetV(m.GetF(f).p(i)).Pos());
    return b;
}

// Touching sides count as inside, and the slack of 1e-9 absorbs rounding in the bounds.
bool Holds(const TBBox& outer, const TBBox& inner)
{
    for (int k = 0; k < 3; ++k)
        if (inner.Lower()[k] < outer.Lower()[k] - 1e-9 || inner.Upper()[k] > outer.Upper()[k] + 1e-9)
            return false;
    return true;
}

// Walks the tree: every leaf is reached once, every child lies inside its parent.
void Walk(const TBBoxNode* node, const TBBoxLeaf* leaves, int n, std::multiset<int>& items, int& internals)
{
    // The kind decides which cast is valid: 0 is a leaf, anything else is taken as an internal
    // node.
    if (node->kind == 0) {
        const TBBoxLeaf* leaf = static_cast<const TBBoxLeaf*>(node);
        // A leaf must be an element of the tree's own array, not a copy. A failed assertion leaves
        // only this call of Walk; the calls above it carry on.
        ASSERT_GE(leaf, leaves);
        ASSERT_LT(leaf, leaves + n);
        items.insert(leaf->item);
        return;
    }
    ++internals;
    const TBBoxInternal* in = static_cast<const TBBoxInternal*>(node);
    EXPECT_TRUE(Holds(*in, *in->lower));
    EXPECT_TRUE(Holds(*in, *in->upper));
    Walk(in->lower, leaves, n, items, internals);
    Walk(in->upper, leaves, n, items, internals);
}

} // namespace

TEST(BBox, EmptyDefaultAndGrowth)
{
    TBBox b;
    EXPECT_EQ(b.Size(), 0.0);
    b.SetEmpty();
    // Empty means inverted bounds, lower 1e6 and upper -1e6, so the first point included within
    // that range replaces both.
    EXPECT_EQ(b.Size(), -1e6);
    EXPECT_EQ(b.Lower().x, 1e6);
    EXPECT_EQ(b.Upper().x, -1e6);
    b.Include(Pnt3(1, 2, 3));
    EXPECT_EQ(b.Size(), 0.0);
    EXPECT_EQ(b.centre.y, 2.0);
    TBBox c(Pnt3(0, 0, 0), Pnt3(2, 4, 6));
    // The half extents are 1, 2 and 3, and the size is the largest of them.
    EXPECT_EQ(c.Size(), 3.0);
    TBBox e;
    e.SetEmpty();
    e.Include(c);
    EXPECT_EQ(e.Lower().z, 0.0);
    EXPECT_EQ(e.Upper().z, 6.0);
    // The corners are not sorted: x runs from 1 to 0 and gives a half extent of -0.5.
    TBBox backwards(Pnt3(1, 0, 0), Pnt3(0, 1, 1));
    EXPECT_EQ(backwards.halfExtents.x, -0.5);
    TBBox both;
    both.Enclose(TBBox(Pnt3(0, 0, 0), Pnt3(1, 1, 1)), TBBox(Pnt3(-1, 2, 0), Pnt3(0, 3, 0.5)));
    EXPECT_EQ(both.Lower().x, -1.0);
    EXPECT_EQ(both.Upper().y, 3.0);
    EXPECT_EQ(both.Upper().z, 1.0);
}

// Equal centres give nothing to split by, so this pins the order the build leaves them in, here
// reversed. The pointer can still be read afterwards because the tree keeps the same array.
TEST(BBoxTree, TwoLeavesWithOneCentre)
{
    TBBox box(Pnt3(0, 0, 0), Pnt3(1, 1, 1));
    TBBoxLeaf* leaves = new TBBoxLeaf[2]{TBBoxLeaf(10, box), TBBoxLeaf(20, box)};
    TBBoxTree tree;
    tree.BuildTree(leaves, 2);
    EXPECT_EQ(tree.GetNodeCount(), 1);
    EXPECT_EQ(leaves[0].item, 20);
    EXPECT_EQ(leaves[1].item, 10);
    const TBBoxInternal* root = static_cast<const TBBoxInternal*>(tree.RootNode());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, 1);
    EXPECT_EQ(root->lower, &leaves[0]);
    EXPECT_EQ(root->upper, &leaves[1]);
}

TEST(BBoxTree, OneLeafAndIdenticalLeaves)
{
    TBBoxTree one;
    one.BuildTree(new TBBoxLeaf[1]{TBBoxLeaf(4, TBBox(Pnt3(0, 0, 0), Pnt3(1, 1, 1)))}, 1);
    const TBBoxInternal* root = static_cast<const TBBoxInternal*>(one.RootNode());
    ASSERT_NE(root, nullptr);
    // A single leaf still gets an internal root, with both children pointing to that leaf. Walk
    // would meet it twice, so it is not used here.
    EXPECT_EQ(root->lower, root->upper);
    EXPECT_EQ(static_cast<const TBBoxLeaf*>(root->lower)->item, 4);

    const int n = 9;
    TBBoxLeaf* same = new TBBoxLeaf[n];
    for (int i = 0; i < n; ++i)
        same[i] = TBBoxLeaf(i, TBBox(Pnt3(0, 0, 0), Pnt3(1, 1, 1)));
    TBBoxTree tree;
    tree.BuildTree(same, n);
    // Even with no box distinguishable from another, the build must split down to single leaves: 9
    // leaves, 8 internal nodes.
    EXPECT_EQ(tree.GetNodeCount(), n - 1);
    std::multiset<int> items;
    int internals = 0;
    Walk(tree.RootNode(), tree.GetLeaves(), n, items, internals);
    EXPECT_EQ(internals, n - 1);
    EXPECT_EQ(items.size(), static_cast<size_t>(n));
    // The multiset keeps repeats and the set drops them, so equal sizes mean that no leaf was
    // reached twice.
    EXPECT_EQ(std::set<int>(items.begin(), items.end()).size(), static_cast<size_t>(n));
}

TEST(BBoxTree, TreeOverTheFacesOfAMesh)
{
    gomb::TMeshBase sphere = meshfix::Icosphere(3, 50.0);
    const int n = sphere.GetFNum();
    TBBoxLeaf* leaves = new TBBoxLeaf[n];
    for (int f = 0; f < n; ++f)
        leaves[f] = TBBoxLeaf(f, FaceBox(sphere, f));
    TBBoxTree tree;
    tree.BuildTree(leaves, n);
    EXPECT_EQ(tree.GetNodeCount(), n - 1);
    EXPECT_EQ(tree.GetLeafCount(), n);
    std::multiset<int> items;
    int internals = 0;
    Walk(tree.RootNode(), tree.GetLeaves(), n, items, internals);
    EXPECT_EQ(internals, n - 1);
    ASSERT_EQ(items.size(), static_cast<size_t>(n));
    int expect = 0;
    // A multiset iterates in ascending order, so the items must read 0, 1, 2 up to n - 1.
    for (int item : items)
        EXPECT_EQ(item, expect++) << "every face exactly once";
    // The leaves were reordered but each still carries its face's box.
    for (int i = 0; i < n; ++i) {
        const TBBox b = FaceBox(sphere, tree.GetLeaves()[i].item);
        EXPECT_EQ(b.centre.x, tree.GetLeaves()[i].centre.x);
    }
    const TBBoxNode* root = tree.RootNode();
    EXPECT_NEAR(root->halfExtents.x, 50.0, 1e-9);
    // The nodes are in pre-order: the root's lower child, when internal, is next.
    const TBBoxInternal* r = static_cast<const TBBoxInternal*>(root);
    // A lower child that is a leaf lies in the leaf array, so the position in the node array is
    // checked only for an internal one.
    if (r->lower->kind == 1) {
        EXPECT_EQ(r->lower, tree.GetNodes() + 1);
    }
}

TEST(BBoxTree, OwnsItsArraysOnce)
{
    TBBoxTree never; // destroying a tree that was never built is safe
    EXPECT_EQ(never.RootNode(), nullptr);

    TBBoxTree empty;
    empty.BuildTree(new TBBoxLeaf[1], 0);
    EXPECT_EQ(empty.RootNode(), nullptr);
    empty.BuildTree(nullptr, 5);
    EXPECT_EQ(empty.RootNode(), nullptr);

    TBBoxTree a;
    a.BuildTree(new TBBoxLeaf[3]{TBBoxLeaf(0, TBBox(Pnt3(0, 0, 0), Pnt3(1, 1, 1))),
                                 TBBoxLeaf(1, TBBox(Pnt3(5, 0, 0), Pnt3(6, 1, 1))),
                                 TBBoxLeaf(2, TBBox(Pnt3(9, 0, 0), Pnt3(10, 1, 1)))},
                3);
    const TBBoxNode* root = a.RootNode();
    TBBoxTree b(std::move(a));
    // The same root address shows that the nodes were handed over, not copied. The source must
    // give up its pointers, or both destructors would free the same arrays.
    EXPECT_EQ(b.RootNode(), root);
    EXPECT_EQ(a.RootNode(), nullptr);
    TBBoxTree c;
    c = std::move(b);
    EXPECT_EQ(c.RootNode(), root);
    EXPECT_EQ(b.GetLeaves(), nullptr);
    // Building again releases the first arrays (the leak checker would see them).
    c.BuildTree(new TBBoxLeaf[2]{TBBoxLeaf(7, TBBox()), TBBoxLeaf(8, TBBox(Pnt3(1, 1, 1), Pnt3(2, 2, 2)))}, 2);
    // One node for two leaves shows that the earlier tree over three leaves was replaced.
    EXPECT_EQ(c.GetNodeCount(), 1);
    static_assert(!std::is_copy_constructible<TBBoxTree>::value, "a tree is never shared");
    static_assert(!std::is_copy_assignable<TBBoxTree>::value, "a tree is never shared");
}

TEST(Line3, SegmentsLinesAndParameters)
{
    TLine3 seg(Pnt3(1, 1, 1), Pnt3(3, 1, 1));
    EXPECT_TRUE(seg.startBounded);
    EXPECT_TRUE(seg.endBounded);
    EXPECT_EQ(seg.direction.x, 2.0);
    struct Case {
        // The slack shifts the range slightly down at both ends: -0.0000005 still counts as the
        // start, while 0.9999995 already counts as the end, which is excluded.
        double t;
        bool on;
    } cases[] = {{0.0, true}, {-0.0000005, true}, {0.5, true}, {1.0, false}, {0.9999995, false}, {-0.01, false}};
    for (const Case& c : cases)
        EXPECT_EQ(seg.IsParameterOnLine(c.t), c.on) << c.t;
    TLine3 free;
    EXPECT_FALSE(free.startBounded);
    EXPECT_EQ(free.direction.x, 1.0);
    EXPECT_EQ(free.t1, 1.0);
    for (const Case& c : cases)
        EXPECT_TRUE(free.IsParameterOnLine(c.t));
    EXPECT_TRUE(free.IsParameterOnLine(-1e9));
    TLine3 half(Pnt3(0, 0, 0), Pnt3(0, 1, 0), true, false);
    EXPECT_TRUE(half.IsParameterOnLine(50));
    EXPECT_FALSE(half.IsParameterOnLine(-1));

    // The default line runs along x, so only y and z count: the root of 9 + 16 is 5.
    EXPECT_EQ(free.UnboundDistance(Pnt3(5, 3, 4)), 5.0);
    EXPECT_EQ(free.UnboundDistance(Pnt3(-7, 0, 0)), 0.0);
    // The vector leads from the point to the line, hence the minus signs.
    const Pnt3 v = free.UnboundSmallestVector(Pnt3(5, 3, 4));
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, -3.0);
    EXPECT_EQ(v.z, -4.0);
    EXPECT_EQ(free.UnboundClosestParameter(Pnt3(5, 3, 4)), 5.0);
    // The parameter is in units of the direction's length: 1 along a direction of length 2 gives
    // 0.5, and the offset in y drops out.
    EXPECT_EQ(seg.UnboundClosestParameter(Pnt3(2, 7, 1)), 0.5);
    // Equal end points give a zero direction, where dividing by its squared length would fail; the
    // result is 0.
    EXPECT_EQ(TLine3(Pnt3(), Pnt3(), false, false).UnboundClosestParameter(Pnt3(1, 1, 1)), 0.0);
}
