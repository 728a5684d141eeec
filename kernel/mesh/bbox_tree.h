#pragma once
// Axis-aligned boxes kept as centre and half extents, and a binary tree of them over
// an array of leaves (one per mesh face), used to find the faces of two meshes whose
// boxes overlap.
#include "foundation/points.h"

class TBBox {
public:
    gomb::Pnt3 centre;
    gomb::Pnt3 halfExtents;

    // A box of size 0 at the origin (not the empty box).
    TBBox() = default;
    TBBox(const gomb::Pnt3& lower, const gomb::Pnt3& upper);

    void SetValue(const gomb::Pnt3& lower, const gomb::Pnt3& upper);
    void Enclose(const TBBox& a, const TBBox& b);
    // Lower corner (1e6, 1e6, 1e6), upper corner (-1e6, -1e6, -1e6): including
    // anything strictly inside +-1e6 yields exactly its box.
    void SetEmpty();
    void Include(const gomb::Pnt3& p);
    void Include(const TBBox& b);
    gomb::Pnt3 Lower() const { return centre - halfExtents; }
    gomb::Pnt3 Upper() const { return centre + halfExtents; }
    // The largest half extent (signed: -1e6 for the empty box).
    double Size() const;
};

class TBBoxNode : public TBBox {
public:
    int kind = 0; // 0 leaf, 1 internal node
};

class TBBoxLeaf : public TBBoxNode {
public:
    int item = -1; // index of the enclosed item, a face index for mesh trees

    TBBoxLeaf() = default;
    TBBoxLeaf(int item, const TBBox& box);
};

class TBBoxInternal : public TBBoxNode {
public:
    // Leaves whose centre on the split axis is at or above this node's centre, and
    // those below it (or the two halves of the run when all lie on one side). A
    // child is another internal node of the tree or a leaf of the leaf array; its
    // kind tells which.
    TBBoxNode* upper = nullptr;
    TBBoxNode* lower = nullptr;

    TBBoxInternal() = default;
    // The box enclosing leaves[0] .. leaves[n - 1]; children not set.
    TBBoxInternal(int n, const TBBoxLeaf* leaves);
};

// A tree owns its leaf and node arrays once: it cannot be copied, only moved, so
// that no two trees ever free the same arrays.
class TBBoxTree {
public:
    TBBoxTree() = default;
    TBBoxTree(const TBBoxTree&) = delete;
    TBBoxTree& operator=(const TBBoxTree&) = delete;
    TBBoxTree(TBBoxTree&& o) noexcept;
    TBBoxTree& operator=(TBBoxTree&& o) noexcept;
    ~TBBoxTree();

    // Builds the tree over n leaves and takes ownership of the leaf array, which
    // must come from new[]; the array is reordered in place. A tree built before
    // releases its arrays first. Over no leaf the tree stays empty (no root).
    void BuildTree(TBBoxLeaf* leaves, int n);

    // The root, or null for a tree over no leaf.
    TBBoxNode* RootNode() const { return m_nodeCount > 0 ? m_nodes : nullptr; }
    int GetNodeCount() const { return m_nodeCount; }
    int GetLeafCount() const { return m_leafCount; }
    const TBBoxLeaf* GetLeaves() const { return m_leaves; }
    const TBBoxInternal* GetNodes() const { return m_nodes; }

private:
    void RecursiveTreeBuild(int n, TBBoxLeaf* leaves, int depth);
    void Release();

    int m_nodeCount = 0;
    TBBoxLeaf* m_leaves = nullptr;
    TBBoxInternal* m_nodes = nullptr;
    int m_leafCount = 0;
};
