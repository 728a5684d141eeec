#pragma once
// The scene node that places the model in front of a view's fixed camera: a
// local matrix and, as the node has no parent, the same global matrix and its
// inverse. It offers what the view base needs of a scene node, with the same
// names, so that the view can hold the scene tree's node instead.
//
// Matrices are gomb::MatX4 (OpenGL element order, loadable with glMultMatrixd).
#include "foundation/matrix.h"
#include "foundation/points.h"

namespace panorel {

class CViewNode {
public:
    CViewNode();

    // Local matrix back to identity.
    void SetIdentity();
    void Clear() { SetIdentity(); }
    // Turns by angle (radians, right-handed) about axis: with space == this
    // about the node's own axes, with space == nullptr about the parent's.
    void Rotate(const CViewNode* space, const gomb::Pnt3& axis, double angle);
    // Moves by v taken in the space's axes (nullptr: the parent's).
    void Translate(const CViewNode* space, const gomb::Pnt3& v);

    const gomb::MatX4& GetLocalMatrix() const { return m_local; }
    const gomb::MatX4& GetGlobalMatrix() const { return m_global; }
    const gomb::MatX4& GetInvGlobalMatrix() const { return m_invGlobal; }

private:
    void Update();

    gomb::MatX4 m_local;
    gomb::MatX4 m_global;
    gomb::MatX4 m_invGlobal;
};

// The right-handed turn by angle about axis (normalised here), as glRotated
// builds it.
gomb::MatX4 RotationMatrix(const gomb::Pnt3& axis, double angle);
gomb::MatX4 TranslationMatrix(const gomb::Pnt3& v);

} // namespace panorel
