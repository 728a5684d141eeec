/*
 * Keeps the matrices of a scene tree node in step with its key-frame tracks and its parent.
 * UpdateMatrix builds the local matrix for a frame, and OnRecursion derives the global matrix and
 * its inverse from it, so a recursion has to follow UpdateMatrix before the global matrices are
 * read. Translate, Scale and Rotate change the local matrix through ComposeLocal, which reads
 * stored global matrices and then runs the recursion itself. Those stored matrices must therefore
 * be current when an edit starts.
 */
#include "foundation/node.h"

namespace gomb {

namespace {

// The pending index of a node that points to no object or property.
constexpr uint32_t kNone = 0xFFFFFFFFu;

} // namespace

TNode::TNode()
    : object(nullptr), property(nullptr), materialId(0), visible(true), pending(false), pendingObject(kNone),
      pendingProperty(kNone)
{
    baseMatrix.SetIdentity();
    localMatrix.SetIdentity();
    globalMatrix.SetIdentity();
    invGlobalMatrix.SetIdentity();
}

TNode::TNode(const TNode& o) : Tree(o), Named(o)
{
    CopyFields(o);
    CopyChildrenFrom(o);
}

TNode::TNode(const TNode& o, NoChildren) : Tree(o), Named(o) { CopyFields(o); }

TNode& TNode::operator=(const TNode& o)
{
    if (this == &o)
        return *this;
    // The node keeps its own place in the tree; only its contents change.
    Named::operator=(o);
    CopyFields(o);
    CopyChildrenFrom(o);
    return *this;
}

TNode::~TNode() = default;

void TNode::CopyFields(const TNode& o)
{
    baseMatrix = o.baseMatrix;
    localMatrix = o.localMatrix;
    globalMatrix = o.globalMatrix;
    invGlobalMatrix = o.invGlobalMatrix;
    position = o.position;
    scaling = o.scaling;
    rotation = o.rotation;
    // The pointers are copied, so both nodes refer to the same object and property.
    object = o.object;
    property = o.property;
    materialId = o.materialId;
    visible = o.visible;
    pending = o.pending;
    pendingObject = o.pendingObject;
    pendingProperty = o.pendingProperty;
    pendingChildren = o.pendingChildren;
}

Tree* TNode::CloneNode() const { return new TNode(*this, NoChildren()); }

Tree* TNode::NewChild()
{
    TNode* c = new TNode();
    AdoptChild(c);
    return c;
}

void TNode::OnRecursion(int)
{
    const TNode* p = GetParentNode();
    // Reads the parent's global matrix, so a parent has to be recomputed before its children.
    globalMatrix = p ? localMatrix * p->globalMatrix : localMatrix;
    invGlobalMatrix = globalMatrix;
    invGlobalMatrix.InvertFast(); // a matrix that is not affine keeps the copy
}

void TNode::UpdateMatrix(int frame)
{
    MatX4 s, t;
    s.SetScale(scaling.Get(frame));
    t.SetTranslate(position.Get(frame));
    const MatX4 r = rotation.Get(frame).GetMatrix();
    // The leftmost factor acts first. With scale 2, no rotation, a move of 5 along x and an
    // identity base, x = 1 becomes 2 * 1 + 5 = 7; moving first would give 12.
    localMatrix = s * r * t * baseMatrix;
}

void TNode::ComposeLocal(TNode* ref, const MatX4& m)
{
    const TNode* p = GetParentNode();
    // In world space the new global matrix is to be globalMatrix * m, and the parent's inverse
    // turns that into a local one. A root has no parent to undo.
    if (!ref)
        localMatrix = p ? globalMatrix * m * p->invGlobalMatrix : localMatrix * m;
    else if (ref == this)
        localMatrix = m * localMatrix;
    else if (p)
        localMatrix = globalMatrix * ref->invGlobalMatrix * m * ref->localMatrix * p->invGlobalMatrix;
    else
        localMatrix = globalMatrix * ref->invGlobalMatrix * m * ref->localMatrix;
    Recursion(0);
}

void TNode::Translate(TNode* ref, const Pnt3& v)
{
    MatX4 m;
    m.SetTranslate(v);
    ComposeLocal(ref, m);
}

void TNode::Scale(TNode* ref, const Pnt3& s)
{
    MatX4 m;
    m.SetScale(s);
    ComposeLocal(ref, m);
}

void TNode::Rotate(TNode* ref, const Pnt3& axis, double angle)
{
    MatX4 m;
    m.SetRotate(axis, angle);
    ComposeLocal(ref, m);
}

void TNode::SetIdentity()
{
    localMatrix.SetIdentity();
    Recursion(0);
}

void TNode::CalcInvMatrixFromGlobalMatrix()
{
    invGlobalMatrix = globalMatrix;
    invGlobalMatrix.Invert();
}

void TNode::CalcLocalMatrixFromGlobalMatrix()
{
    const TNode* p = GetParentNode();
    if (!p) {
        localMatrix = globalMatrix;
        return;
    }
    // Inverted afresh, so the parent's stored inverse need not be current.
    MatX4 inv = p->globalMatrix;
    inv.Invert();
    localMatrix = globalMatrix * inv;
}

void TNode::ClearPending()
{
    pending = false;
    pendingObject = kNone;
    pendingProperty = kNone;
    pendingChildren.clear();
}

void TNode::Clear()
{
    ClearChildren();
    object = nullptr;
    property = nullptr;
    position.ClearKey();
    scaling.ClearKey();
    rotation.ClearKey();
    baseMatrix.SetIdentity();
    name = "";
    ClearPending();
}


} // namespace gomb
