#pragma once
// Appending a vertex at a point, or a face over three vertex indices, to a mesh
// being built.
#include "kernel/mesh/mesh_base.h"

namespace meshappend {

inline void AddVertex(gomb::TMeshBase& mesh, const gomb::Pnt3& p)
{
    gomb::TVert v;
    v.Pos() = p;
    mesh.SetV(v);
}

inline void AddFace(gomb::TMeshBase& mesh, int a, int b, int c)
{
    gomb::TFace f;
    f.SetIndex(a, b, c);
    mesh.SetF(f);
}

} // namespace meshappend
