#pragma once
// gomb::Tree: an n-ary tree node that owns its children; gomb::Named: a name.
// Walks and deletions run without recursion, so a deep tree cannot exhaust the
// stack.
#include "foundation/cvector.h"
#include "foundation/gstring.h"
#include "foundation/stream.h"

namespace gomb {

class Tree {
public:
    Tree();
    // Deletes the whole subtree.
    virtual ~Tree();

    // Creates a child of the right kind, appends it and returns it.
    virtual Tree* NewChild() = 0;

    Tree* GetParent() const { return parent; }
    unsigned GetChildCount() const { return children.size(); }
    // Unchecked.
    Tree* GetChild(int i) const { return children[i]; }
    // The child count when c is not a child.
    int GetChildIndex(const Tree* c) const;
    // Moves this node under p, at the end of p's children. Nothing happens when
    // p is null, this node itself or one of its descendants.
    void ChangeParent(Tree* p);
    void ClearChildren();
    // Deletes child i (unchecked) or child c (nothing when c is not a child).
    void DeleteChild(int i);
    void DeleteChild(Tree* c);
    // OnRecursion(a) on this node and then on every descendant, depth first,
    // parent before children, children in list order.
    void Recursion(int a);
    // True when this node lies on the path from n up to the top (n included).
    bool IsAncestorOf(const Tree* n) const;

protected:
    // A copy takes the parent pointer only: children are never shared.
    Tree(const Tree& o);
    Tree& operator=(const Tree& o);

    virtual void OnRecursion(int) {}
    // A copy of this node without its children; null for kinds that cannot copy.
    virtual Tree* CloneNode() const { return nullptr; }
    // Replaces the children by deep copies of src's children.
    void CopyChildrenFrom(const Tree& src);
    // Appends c to the child list and makes this node its parent.
    void AdoptChild(Tree* c);

    Tree* parent;
    cvector<Tree*> children;
};

class Named {
public:
    Named() = default;
    explicit Named(const char* name) : name(name) {}
    Named(const Named& o) = default;
    Named& operator=(const Named& o) = default;
    ~Named() = default;

    void SetName(const char* n) { name = n; }
    String GetName() const { return name; }

    // The name in the string's binary stream form; both switch the stream to
    // binary mode. Load is false when the data ends early.
    bool Save(CStreamO& out);
    bool Load(CStreamI& in);

protected:
    String name;
};

} // namespace gomb
