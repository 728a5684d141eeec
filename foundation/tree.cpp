/*
 * Nodes own their children through raw pointers, and each child points back to its parent, so
 * moving, adopting and deleting have to keep both sides in step. Walks, copies and deletions hold
 * their pending nodes in a vector. Named is independent of the tree and reads and writes just its
 * string.
 */
#include "foundation/tree.h"

#include <utility>
#include <vector>

#include "foundation/stream_bytes.h"

namespace gomb {

Tree::Tree() : parent(nullptr) {}

// The copy points to o's parent without being in that parent's child list; AdoptChild or
// ChangeParent makes the link complete.
Tree::Tree(const Tree& o) : parent(o.parent) {}

Tree& Tree::operator=(const Tree& o)
{
    parent = o.parent;
    return *this;
}

// The parent's list is not touched, so an attached child is deleted through its parent.
Tree::~Tree() { ClearChildren(); }

int Tree::GetChildIndex(const Tree* c) const
{
    for (unsigned i = 0; i < children.size(); ++i)
        if (children[int(i)] == c)
            return int(i);
    return int(children.size());
}

bool Tree::IsAncestorOf(const Tree* n) const
{
    for (const Tree* t = n; t; t = t->parent)
        if (t == this)
            return true;
    return false;
}

void Tree::ChangeParent(Tree* p)
{
    if (!p || IsAncestorOf(p))
        return;
    if (parent) {
        const int i = parent->GetChildIndex(this);
        // An index equal to the count means the parent does not list this node, as with a fresh
        // copy, and there is nothing to erase.
        if (i < int(parent->children.size()))
            parent->children.erase(parent->children.begin() + i);
    }
    parent = p;
    p->children.push_back(this);
}

// Does not detach c from an earlier parent, so c must not be in another child list.
void Tree::AdoptChild(Tree* c)
{
    c->parent = this;
    children.push_back(c);
}

void Tree::ClearChildren()
{
    // Detach the whole subtree first, then delete the nodes one by one, each
    // with an empty child list.
    std::vector<Tree*> all(children.begin(), children.end());
    children.clear();
    // Goes by index because all grows inside the loop, which would invalidate iterators.
    for (std::size_t k = 0; k < all.size(); ++k) {
        Tree* t = all[k];
        for (Tree* c : t->children)
            all.push_back(c);
        t->children.clear();
    }
    for (Tree* t : all)
        delete t;
}

void Tree::DeleteChild(int i)
{
    Tree* c = children[i];
    children.erase(children.begin() + i);
    c->parent = nullptr;
    delete c;
}

void Tree::DeleteChild(Tree* c)
{
    const int i = GetChildIndex(c);
    if (i < int(children.size()))
        DeleteChild(i);
}

void Tree::Recursion(int a)
{
    std::vector<Tree*> stack{ this };
    while (!stack.empty()) {
        Tree* t = stack.back();
        stack.pop_back();
        t->OnRecursion(a);
        // Pushed last to first so that the first child is popped first. The list is read after
        // OnRecursion, so children added there are visited too.
        for (unsigned i = t->children.size(); i-- > 0;)
            stack.push_back(t->children[int(i)]);
    }
}

void Tree::CopyChildrenFrom(const Tree& src)
{
    // Copy first: src may lie in this node's own subtree.
    std::vector<Tree*> copies;
    std::vector<std::pair<const Tree*, Tree*>> work;
    for (const Tree* c : src.children) {
        Tree* copy = c->CloneNode();
        // A node that cannot be copied is left out together with its whole subtree.
        if (!copy)
            continue;
        copies.push_back(copy);
        work.emplace_back(c, copy);
    }
    while (!work.empty()) {
        const std::pair<const Tree*, Tree*> item = work.back();
        work.pop_back();
        for (const Tree* c : item.first->children) {
            Tree* copy = c->CloneNode();
            if (!copy)
                continue;
            item.second->AdoptChild(copy);
            work.emplace_back(c, copy);
        }
    }
    ClearChildren();
    for (Tree* c : copies)
        AdoptChild(c);
}

bool Named::Save(CStreamO& out)
{
    out.set_ascii(false);
    out << name;
    return true;
}

bool Named::Load(CStreamI& in)
{
    in.set_ascii(false);
    return ReadBinaryString(in, name);
}

} // namespace gomb
